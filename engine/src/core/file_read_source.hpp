#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <qpdf/InputSource.hh>

namespace vellora::engine {

// A file QPDF reads through positioned reads and one small block of cache. QPDF seeks and asks
// for its position before almost every token; the stock file source turns each of those into a
// system call, which made copying pages out of many files spend more time seeking than copying.
// Here a seek only moves a number, and reads inside the cached block make no call at all.
class FileReadSource final : public InputSource {
public:
    // Fails with the system's reason when the file cannot be opened.
    explicit FileReadSource(const std::filesystem::path& path);
    ~FileReadSource() override;

    FileReadSource(const FileReadSource&) = delete;
    FileReadSource& operator=(const FileReadSource&) = delete;

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return position_; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { position_ = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char) override { --position_; }

private:
    static constexpr std::size_t kBlockSize = 16 * 1024;

    // Makes the block hold the bytes from `offset`; false at the end of the file.
    bool loadBlockAt(qpdf_offset_t offset);
    size_t readAt(qpdf_offset_t offset, char* buffer, size_t length) const;

    std::string name_;
    int fd_ = -1;
    qpdf_offset_t size_ = 0;
    qpdf_offset_t position_ = 0;
    std::vector<char> block_;
    qpdf_offset_t blockStart_ = 0;  // file offset of block_[0]
};

}  // namespace vellora::engine
