#pragma once

#include <cstdint>
#include <span>

// Why bytes cannot be opened as a PDF, in the same plain words whichever library tried
// (the object model or the rasteriser): users see them after "Failed to load PDF: ".
namespace vellora::engine {

inline constexpr const char* kEmptyFileReason = "the file is empty";
inline constexpr const char* kNotAPdfReason = "the file is not a PDF";
inline constexpr const char* kDamagedReason = "the file is damaged and cannot be repaired";
inline constexpr const char* kPasswordMissingReason = "the file is protected by a password";
inline constexpr const char* kWrongPasswordReason = "the password is wrong";
inline constexpr const char* kDeepNestingReason = "the file nests its parts too deeply";
inline constexpr const char* kTooManyPagesReason = "the file has more than 100,000 pages";
inline constexpr const char* kNoPagesReason = "the file has no pages that can be shown";
inline constexpr const char* kTooManyDrawsReason = "a page draws its parts more than a million times";

// Both libraries accept a header preceded by up to this much junk.
inline constexpr std::size_t kHeaderSearchLength = 1024;

// Throws EngineError with the reason when the bytes cannot be a PDF at all: nothing in them, or
// no "%PDF-" header where readers look for one. Bytes that pass may still be damaged.
void refuseNonPdf(std::span<const std::uint8_t> bytes);

}  // namespace vellora::engine
