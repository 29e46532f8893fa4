#include "compress/identical_streams.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <qpdf/Buffer.hh>

namespace vellora::engine {

namespace {

using Replacements = std::map<QPDFObjGen, QPDFObjectHandle>;

// What makes two streams the same once their length (direct or not) is left aside.
std::string dictionaryText(QPDFObjectHandle stream) {
    auto dictionary = stream.getDict().shallowCopy();
    dictionary.removeKey("/Length");
    return dictionary.unparse();
}

std::string_view bytesOf(const std::shared_ptr<Buffer>& buffer) {
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

// Replaces the references inside `object` (and the direct objects it holds) that `replacements` lists.
void redirect(QPDFObjectHandle object, const Replacements& replacements) {
    const auto target = [&](QPDFObjectHandle value) -> const QPDFObjectHandle* {
        if (!value.isIndirect()) return nullptr;
        const auto found = replacements.find(value.getObjGen());
        return found == replacements.end() ? nullptr : &found->second;
    };
    if (object.isStream()) {
        redirect(object.getDict(), replacements);
    } else if (object.isDictionary()) {
        for (const auto& key : object.getKeys()) {
            auto value = object.getKey(key);
            if (const auto* replacement = target(value)) {
                object.replaceKey(key, *replacement);
            } else if (!value.isIndirect()) {
                redirect(value, replacements);
            }
        }
    } else if (object.isArray()) {
        const int count = object.getArrayNItems();
        for (int index = 0; index < count; ++index) {
            auto value = object.getArrayItem(index);
            if (const auto* replacement = target(value)) {
                object.setArrayItem(index, *replacement);
            } else if (!value.isIndirect()) {
                redirect(value, replacements);
            }
        }
    }
}

// One pass: the streams equal to an earlier one, each mapped to that one.
// `folded` are the streams an earlier pass folded: no longer referenced, they are left out.
Replacements findDuplicates(QPDF& qpdf, const std::set<QPDFObjGen>& folded) {
    // Candidates grouped by a hash of dictionary and data; equal hashes are compared in full.
    std::unordered_map<std::size_t, std::vector<QPDFObjectHandle>> seen;
    Replacements replacements;
    for (auto& object : qpdf.getAllObjects()) {
        if (!object.isStream() || folded.contains(object.getObjGen())) continue;
        const auto data = object.getRawStreamData();
        const std::string dictionary = dictionaryText(object);
        const std::size_t hash = std::hash<std::string_view>{}(bytesOf(data)) ^ (std::hash<std::string>{}(dictionary) << 1);
        auto& candidates = seen[hash];
        bool duplicate = false;
        for (auto& earlier : candidates) {
            if (dictionaryText(earlier) == dictionary && bytesOf(earlier.getRawStreamData()) == bytesOf(data)) {
                replacements.emplace(object.getObjGen(), earlier);
                duplicate = true;
                break;
            }
        }
        if (!duplicate) candidates.push_back(object);
    }
    return replacements;
}

}  // namespace

int shareIdenticalStreams(QPDF& qpdf) {
    std::set<QPDFObjGen> folded;
    // Folding the masks of two images makes the images themselves equal: repeat until none is left
    // (a few passes at most, one per level of nesting).
    for (int pass = 0; pass < 8; ++pass) {
        const auto replacements = findDuplicates(qpdf, folded);
        if (replacements.empty()) break;
        for (auto& object : qpdf.getAllObjects()) redirect(object, replacements);
        redirect(qpdf.getTrailer(), replacements);
        for (const auto& [duplicate, kept] : replacements) folded.insert(duplicate);
    }
    return static_cast<int>(folded.size());
}

}  // namespace vellora::engine
