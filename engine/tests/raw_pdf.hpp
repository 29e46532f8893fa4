#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vellora::engine::testing {

// A PDF written object by object exactly as given, so that it can hold what a PDF library
// would refuse or repair when writing: object 1 is the catalogue unless the trailer says
// otherwise.
class RawPdf {
public:
    void add(int number, const std::string& body) { objects_[number] = body; }
    void addToTrailer(const std::string& entries) { trailerEntries_ += " " + entries; }
    void addStream(int number, const std::string& dictionaryEntries, const std::string& data);
    // What the trailer's /Root names instead of 1 0 R.
    void setRoot(const std::string& root) { root_ = root; }
    // The trailer of an earlier revision, left after the objects; only a reader that rebuilds
    // the cross-reference table finds it.
    void addEarlierTrailer(const std::string& entries) { earlierTrailer_ = entries; }
    // Every offset of the cross-reference table points a few bytes past its object, so readers
    // have to rebuild the table.
    void misplaceObjects() { offsetError_ = 7; }

    std::vector<std::uint8_t> bytes() const;

private:
    std::map<int, std::string> objects_;
    std::string trailerEntries_;
    std::string root_ = "1 0 R";
    std::string earlierTrailer_;
    std::size_t offsetError_ = 0;
};

inline std::string ref(int number) { return std::to_string(number) + " 0 R"; }

}  // namespace vellora::engine::testing
