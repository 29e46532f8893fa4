// Reads the text of every page of a PDF with its word boxes, as a comparison does, and prints
// the number of pages and blocks: extract_text_bench IN.pdf
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "vellora/engine/compare/text_extraction.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: extract_text_bench IN.pdf\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const auto content = vellora::engine::extractPdfContent(bytes);
        std::size_t blocks = 0;
        for (const auto& page : content.pages) blocks += page.blocks.size();
        std::cout << content.totalPages << " pages, " << blocks << " blocks\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
