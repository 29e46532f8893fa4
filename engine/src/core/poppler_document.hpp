#pragma once

#include <poppler.h>

#include <memory>

// Owning handles of the GLib objects Poppler hands out, and opening a Poppler document in the
// loading reasons' words.
namespace vellora::engine {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GBytesUnref {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

// Opens the bytes (Poppler keeps its own reference to them). Fails with PasswordRequired for a
// document that needs its open password, with EngineError and the damaged reason for anything else Poppler refuses; Poppler's own texts
// differ from the object model's for the same file, so they are said as loading says them.
// A document of more than kMaxPages pages fails with kTooManyPagesReason, as loading does:
// Poppler keeps every page it reaches, and whole-document work would reach them all. One with
// no page Poppler can read fails with kNoPagesReason.
GObjectPtr<PopplerDocument> openPopplerDocument(GBytes* bytes);

}  // namespace vellora::engine
