/*
 * Opens PDF bytes with a password and returns them decrypted; QPDF password failures become
 * PasswordRequired and other load failures count as damage, all with the load prefix added.
 */
#include "vellora/engine/core/decryption.hpp"

#include <qpdf/QPDFExc.hh>

#include "core/pdf_writing.hpp"
#include "core/unreadable_pdf.hpp"

namespace vellora::engine {

std::vector<std::uint8_t> decryptPdf(std::vector<std::uint8_t> bytes, const std::string& password) {
    try {
        refuseNonPdf(bytes);
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        try {
            qpdf.processMemoryFile("document", reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                   password.c_str());
        } catch (const QPDFExc& error) {
            if (error.getErrorCode() == qpdf_e_password) {
                // An empty password means none was given, so it is not reported as wrong.
                if (password.empty()) throw PasswordRequired(kPasswordMissingReason, false);
                throw PasswordRequired(kWrongPasswordReason, true);
            }
            throw EngineError(kDamagedReason);
        }
        // Unencrypted input comes back exactly as given, without a rewrite.
        if (!qpdf.isEncrypted()) return bytes;
        // Every stage reads the decrypted bytes, which load as any plain document does.
        return writePdf(qpdf);
    } catch (...) {
        rethrowWithPrefix("Failed to load PDF");
    }
}

}  // namespace vellora::engine
