#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// A PDF whose pages are copied into new documents (merging, splitting). It is read in place:
// a file on disk is read object by object as pages are copied and written, never held whole
// in memory, and bytes someone else holds are shared, not copied. Nothing is ever written back.
//
// One operation at a time uses a source (no lock); pages copied from it refer to it until
// their document has been written, so it must outlive that write.
class SourcePdf {
public:
    // Fails "Failed to load PDF: <reason>" for a missing, damaged, non-PDF or protected file, or
    // one without pages; reads its pages as Document::load does.
    static std::shared_ptr<SourcePdf> openFile(const std::filesystem::path& path);
    static std::shared_ptr<SourcePdf> fromBytes(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes);
    // Several files read at once, one per core, returned in the order given; fails as the
    // first of them in that order that fails.
    static std::vector<std::shared_ptr<SourcePdf>> openFiles(const std::vector<std::filesystem::path>& paths);

    SourcePdf(const SourcePdf&) = delete;
    SourcePdf& operator=(const SourcePdf&) = delete;

    // The same document opened once more: its pages copy again as new objects. The checks the
    // first opening passed are not repeated unless the file changed since.
    std::shared_ptr<SourcePdf> reopen() const;

    const std::string& name() const { return name_; }
    std::uint64_t size() const { return size_; }  // in bytes, as stored
    int pageCount() const { return pageCount_; }
    QPDF& qpdf() const { return *qpdf_; }

private:
    SourcePdf() = default;
    void parse();
    bool parseAgain(const SourcePdf& accepted);
    void readObjectsOfPages();

    std::string name_;
    std::filesystem::path path_;                          // empty for bytes
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;  // null for a file
    std::uint64_t size_ = 0;
    std::filesystem::file_time_type modified_{};  // a file's, when it was opened
    int pageCount_ = 0;
    std::unique_ptr<QPDF> qpdf_;
};

}  // namespace vellora::engine
