/*
 * Turns a job's security options into encryption fields, then hands those fields to qpdf's writer.
 * fillSecurityOptions runs first and picks passwords, key length and revision switches from the
 * level. applyEncryption later reads the same fields to choose one writer call, with changeFlags
 * and writerPrintLevel translating the permission levels into the writer's values.
 */
#include "finishing/Security.h"

#include <qpdf/QPDFWriter.hh>

namespace folivo {

namespace {

// Full, and any value outside the three named levels, map to full printing.
qpdf_r3_print_e writerPrintLevel(PrintLevel level)
{
    switch (level) {
    case PrintLevel::None:
        return qpdf_r3p_none;
    case PrintLevel::LowResolution:
        return qpdf_r3p_low;
    case PrintLevel::Full:
        break;
    }
    return qpdf_r3p_full;
}

} // namespace

void fillSecurityOptions(FinishingJobOptions& options,
                         const std::optional<SecurityOptions>& securityOptions)
{
    if (!securityOptions) {
        options.dropInputEncryption = true;
        return;
    }
    const SecurityOptions& security = *securityOptions;
    options.encrypt = true;

    const EncryptionLevel level = security.encryptLevel;
    // A level without a password encoding leaves passwords, key length and revision switches as
    // they were, while encrypt stays set.
    if (const std::optional<PasswordEncoding> encoding = passwordEncoding(level)) {
        if (security.openPassword)
            options.userPassword = passwordBytes(*security.openPassword, *encoding);
        // Without a permissions password the owner password copies userPassword.
        options.ownerPassword = security.permissionsPassword
                                    ? passwordBytes(*security.permissionsPassword, *encoding)
                                    : options.userPassword;
        options.keyLength = keyLength(level);
        // Every 128-bit key sets forceV4 here, so applyEncryption takes the R4 call for it rather
        // than R3.
        options.forceV4 = options.keyLength == 128;
        options.useAES = level == EncryptionLevel::Aes128;
        options.forceR5 = level == EncryptionLevel::Aes256R5;
    }

    options.printLevel = security.permissions.printing;
    options.changeLevel = security.permissions.changes;
    options.allowExtract = security.permissions.extraction;
    options.allowAccessibility = security.permissions.accessibility;
    options.cleartextMetadata = security.cleartextMetadata;
}

// Each result gives the writer's booleans in the order assemble, annotate-and-form, form filling,
// modify other; FormFilling, for example, allows assembly and form filling but neither annotating
// nor other changes.
ChangeFlags changeFlags(ChangeLevel level)
{
    switch (level) {
    case ChangeLevel::None:
        return {false, false, false, false};
    case ChangeLevel::FormFilling:
        return {true, false, true, false};
    case ChangeLevel::Annotating:
        return {true, true, true, false};
    case ChangeLevel::PageAssembly:
        return {true, false, false, false};
    case ChangeLevel::Any:
        break;
    }
    // Any, and values outside the enum, keep all four defaults of true.
    return {};
}

void applyEncryption(QPDFWriter& writer, FinishingJobOptions& options)
{
    if (!options.encrypt)
        return;
    const char* user = options.userPassword.c_str();
    const char* owner = options.ownerPassword.c_str();
    const ChangeFlags modify = changeFlags(options.changeLevel);
    const qpdf_r3_print_e print = writerPrintLevel(options.printLevel);
    switch (options.keyLength) {
    case 256:
        if (options.forceR5)
            writer.setR5EncryptionParameters(
                user, owner, options.allowAccessibility, options.allowExtract, modify.allowAssemble,
                modify.allowAnnotateAndForm, modify.allowFormFilling, modify.allowModifyOther,
                print, !options.cleartextMetadata);
        else
            writer.setR6EncryptionParameters(
                user, owner, options.allowAccessibility, options.allowExtract, modify.allowAssemble,
                modify.allowAnnotateAndForm, modify.allowFormFilling, modify.allowModifyOther,
                print, !options.cleartextMetadata);
        break;
    case 128:
        // R4 is taken for AES and for unencrypted metadata, which the R3 call has no parameter
        // for.
        if (options.forceV4 || options.cleartextMetadata || options.useAES)
            writer.setR4EncryptionParametersInsecure(
                user, owner, options.allowAccessibility, options.allowExtract, modify.allowAssemble,
                modify.allowAnnotateAndForm, modify.allowFormFilling, modify.allowModifyOther,
                print, !options.cleartextMetadata, options.useAES);
        else
            writer.setR3EncryptionParametersInsecure(
                user, owner, options.allowAccessibility, options.allowExtract, modify.allowAssemble,
                modify.allowAnnotateAndForm, modify.allowFormFilling, modify.allowModifyOther,
                print);
        break;
    case 40:
        // 40-bit keys take their permissions from the r2 fields, not from changeLevel or
        // printLevel.
        writer.setR2EncryptionParametersInsecure(user, owner, options.r2Print, options.r2Modify,
                                                 options.r2Extract, options.r2Annotate);
        break;
    default:
        // An unsupported key length leaves the writer untouched and reports no encryption through
        // options.encrypt.
        options.encrypt = false;
    }
}

} // namespace folivo
