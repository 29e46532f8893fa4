#pragma once

#include <qpdf/QPDF.hh>

#include <nlohmann/json.hpp>

#include "vellora/engine/redaction/text_search.hpp"

// What a document carries beyond its pages' visible content, and would keep after the pages are
// clean: taken out when Hide Content saves.
namespace vellora::engine::redaction {

// How many of each kind went.
struct HiddenDataRemoved {
    int documentInformation = 0;  // the information dictionary
    int metadata = 0;             // XMP streams, of the document and of its objects
    int embeddedFiles = 0;        // the attachment list, associated files, file attachment notes
    int actions = 0;              // JavaScript, actions run on open or on events, launch actions
    int thumbnails = 0;
    int hiddenLayerContent = 0;   // content, pictures and annotations of layers that are hidden
    int privateData = 0;          // applications' /PieceInfo
    int fieldValues = 0;          // form-field values that mention a searched term
    int outlineTitles = 0;        // outline titles that did (the term is taken out of the title)
    int annotations = 0;          // notes whose text mentions a searched term

    nlohmann::json toJson() const;
};

// Takes all of it out of the document. `terms` (may be null) are the searched terms whose
// mention in a field's value, an outline title or a note's text takes that out too; earlier
// revisions are gone anyway once the document is written again in full.
HiddenDataRemoved removeHiddenData(QPDF& qpdf, const TextFinder* terms);

}  // namespace vellora::engine::redaction
