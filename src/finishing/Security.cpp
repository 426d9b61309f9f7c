#include "finishing/Security.h"

#include "base/PDFDocEncoding.h"

#include <qpdf/QPDFWriter.hh>

namespace folivo {

namespace {

qpdf_r3_print_e printLevel(PrintPermission permission)
{
    switch (permission) {
    case PrintPermission::Low:
        return qpdf_r3p_low;
    case PrintPermission::None:
        return qpdf_r3p_none;
    case PrintPermission::Full:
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

    const int level = security.encryptLevel;
    if (level == 0 || level == 1) {
        if (security.openPassword)
            options.userPassword = toPDFDocEncodingBytes(*security.openPassword);
        options.ownerPassword = security.permissionsPassword
                                    ? toPDFDocEncodingBytes(*security.permissionsPassword)
                                    : options.userPassword;
        options.useAES = level == 1;
        options.forceV4 = true;
        options.keyLength = 128;
    } else if (level == 2 || level == 3) {
        if (security.openPassword)
            options.userPassword = security.openPassword->toUtf8().toStdString();
        options.ownerPassword = security.permissionsPassword
                                    ? security.permissionsPassword->toUtf8().toStdString()
                                    : options.userPassword;
        options.forceR5 = level == 2;
        options.keyLength = 256;
    }

    switch (security.printing) {
    case 0:
        options.printPermission = PrintPermission::None;
        break;
    case 1:
        options.printPermission = PrintPermission::Low;
        break;
    default:
        options.printPermission = PrintPermission::Full;
    }
    switch (security.changes) {
    case 0:
        options.modifyPermission = ModifyPermission::None;
        break;
    case 1:
        options.modifyPermission = ModifyPermission::Form;
        break;
    case 2:
        options.modifyPermission = ModifyPermission::Annotate;
        break;
    case 3:
        options.modifyPermission = ModifyPermission::Assembly;
        break;
    default:
        options.modifyPermission = ModifyPermission::All;
    }
    options.allowExtract = security.extraction;
    options.allowAccessibility = security.accessibility;
    options.cleartextMetadata = security.cleartextMetadata;
}

ModifyPermissionFlags modifyPermissionFlags(ModifyPermission permission)
{
    const int level = static_cast<int>(permission);
    ModifyPermissionFlags flags;
    flags.allowModifyOther = level < static_cast<int>(ModifyPermission::Annotate);
    flags.allowAnnotateAndForm = level < static_cast<int>(ModifyPermission::Form);
    flags.allowFormFilling = level < static_cast<int>(ModifyPermission::Assembly);
    flags.allowAssemble = level < static_cast<int>(ModifyPermission::None);
    return flags;
}

void applyEncryption(QPDFWriter& writer, FinishingJobOptions& options)
{
    if (!options.encrypt)
        return;
    const char* user = options.userPassword.c_str();
    const char* owner = options.ownerPassword.c_str();
    const ModifyPermissionFlags modify = modifyPermissionFlags(options.modifyPermission);
    const qpdf_r3_print_e print = printLevel(options.printPermission);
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
        writer.setR2EncryptionParametersInsecure(user, owner, options.r2Print, options.r2Modify,
                                                 options.r2Extract, options.r2Annotate);
        break;
    default:
        options.encrypt = false;
    }
}

} // namespace folivo
