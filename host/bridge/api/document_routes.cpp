/*
 * Serves the /api/documents routes of one session: loading a session file into an engine document,
 * then page sizes, page rasters, thumbnails, rasteriser proxies, per-tool document actions and the
 * document's serialized bytes. A document is created only by POST /api/documents with a fileId
 * from the session's files table, and the later routes name it by the id that call answered.
 * Routes that need a page or a size read them from a JSON body, and their numbers are checked
 * before they reach the engine. The rendering routes pass the request's cancel token both to the
 * engine call and to the PNG encoding step.
 */
#include <cmath>

#include "bridge/api/engine_routes.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/core/decryption.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// Page size and rotation, as the JSON record that both the pages list and page-dimensions answer.
json dimensionsRecord(const engine::PageDimensions& page) {
  return {{"width", page.width}, {"height", page.height}, {"rotation", page.rotation}};
}

// The integer is narrowed to int and has no range check here, so it goes to the engine call as
// sent.
int pageOf(const json& body) { return static_cast<int>(requireInteger(body, "page")); }

// An absent field comes back empty. A present field must be finite and above zero, so 0,
// negatives, NaN and infinity all throw badRequest.
std::optional<double> positiveNumber(const json& body, const char* field) {
  const auto value = optionalNumber(body, field);
  // The test is written as a negation so that NaN, for which every comparison is false, also
  // fails.
  if (value && !(std::isfinite(*value) && *value > 0)) {
    throw badRequest(std::string("Field \"") + field + "\" must be a positive number");
  }
  return value;
}

}  // namespace

Response EngineRoutes::documents(const Call& call) {
  auto& documents = call.session->documents;

  // POST /api/documents loads a session file, decrypting it first when a password is sent.
  if (call.is("POST", 1)) {
    const json body = parseJsonBody(call.request);
    const std::string fileId = requireString(body, "fileId");
    // This is a copy of the handle, and files.get throws not-found for an unknown fileId.
    FileHandle file = call.session->files.get(fileId);
    try {
      if (const auto password = optionalString(body, "password")) {
        // The password is used here once: the file then holds the decrypted bytes, which every
        // later reader of it (proxies, tools, saving) takes as any plain document.
        file.bytes = std::make_shared<const Bytes>(engine::decryptPdf(*file.bytes, *password));
        // Writing the decrypted handle back means that later requests naming this fileId do not
        // need the password again.
        call.session->files.replace(fileId, file);
      }
      auto document = engine::loadPDF(*file.bytes);  // a private copy of the bytes
      const int pageCount = engine::getPageCount(*document);
      // The page count is read before the document is moved into the table.
      return jsonResponse({{"documentId", documents.add(std::move(document))}, {"pageCount", pageCount}});
    } catch (const engine::PasswordRequired& refusal) {
      // Told apart from other refusals so that the page asks for the password.
      return jsonResponse(
          {{"error", refusal.what()}, {"passwordRequired", true}, {"wrongPassword", refusal.passwordWasWrong()}},
          422);
    }
  }
  // Every route below names a document in the second segment.
  if (call.segments.size() < 2) throw notFound("Unknown route: " + call.request.path);
  const std::string& id = call.segments[1];

  // Removal comes before the lookup below, so an unknown id gets the table's own not-found error.
  if (call.is("DELETE", 2)) {
    documents.remove(id);
    return jsonResponse(nullptr);
  }
  // The request holds its own shared pointer, so a concurrent delete does not free the document
  // while this request uses it.
  const auto document = documents.get(id);
  if (call.is("GET", 3, "pages")) {
    json pages = json::array();
    // Pages are numbered from 1, and getPageCount is asked again on each pass.
    for (int page = 1; page <= engine::getPageCount(*document); ++page) {
      pages.push_back(dimensionsRecord(engine::getPageDimensions(*document, page)));
    }
    return jsonResponse(pages);
  }
  if (call.is("POST", 3, "page-dimensions")) {
    return jsonResponse(dimensionsRecord(engine::getPageDimensions(*document, pageOf(parseJsonBody(call.request)))));
  }
  if (call.is("POST", 3, "render")) {
    const json body = parseJsonBody(call.request);
    engine::RenderOptions options;
    options.maxWidth = positiveNumber(body, "maxWidth");
    options.maxHeight = positiveNumber(body, "maxHeight");
    options.scale = positiveNumber(body, "scale");
    return imageResponse(engine::renderPage(*document, pageOf(body), options, call.cancel), call.cancel);
  }
  if (call.is("POST", 3, "thumbnail")) {
    const json body = parseJsonBody(call.request);
    const auto width = positiveNumber(body, "width");
    // A fractional width is truncated toward zero, so 150.7 gives 150.
    const int thumbnailWidth = width ? static_cast<int>(*width) : engine::kDefaultThumbnailWidth;
    return imageResponse(engine::renderPageThumbnail(*document, pageOf(body), thumbnailWidth, call.cancel),
                         call.cancel);
  }
  if (call.is("POST", 3, "proxy")) {
    auto proxy = engine::getPDFDocumentProxy(*document);
    const int pageCount = proxy->pageCount();
    return jsonResponse({{"proxyId", call.session->proxies.add(std::move(proxy))}, {"pageCount", pageCount}});
  }
  // Any other three-segment POST is looked up as a document action named by its last segment. An
  // unknown name falls through to the bytes check and then to not-found.
  if (call.is("POST", 3)) {
    if (const DocumentAction* action = tools_.documentAction(call.segments[2])) return (*action)(toolRequest(call), *document);
  }
  // The bytes are serialized at request time, not taken from the file the document was loaded
  // from.
  if (call.is("GET", 3, "bytes")) return Response::bytes(document->serialize(), "application/pdf");
  throw notFound("Unknown route: " + call.request.path);
}

}  // namespace vellora::bridge
