/*
 * Validates the option controls before an export and returns the first failure as a record telling
 * the window which message, buttons, panel and field to show. The checks run in a fixed order
 * numbered 1 to 11: page size, single margins, margin sums, the downsampling and opening page
 * ranges, then the password rules when the export encrypts. The margin-sum checks come after the
 * earlier ones, which have already made each side positive and each margin fit within its side.
 */
#include "options/ExportOptionCheck.h"

#include "options/SecurityOptions.h"

namespace folivo {

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

std::optional<OptionCheckFailure> checkExportOptions(const ControlStateRecord& controls,
                                                     const QHash<QString, QString>& fieldTexts)
{
    auto value = [&](const char* field) { return controls.doubleValue(key(field)); };
    // The typed text is preferred so the message repeats what the user entered, which may differ
    // from what the control holds; a field without typed text shows its numeric value.
    auto text = [&](const char* field) {
        const auto typed = fieldTexts.constFind(key(field));
        return typed != fieldTexts.cend() ? *typed : QString::number(value(field));
    };
    // A single bad page value also gets a discard button, and the failure points the cursor at
    // that field.
    auto pageValue = [&](int check, const char* titleKey, const char* field) {
        return OptionCheckFailure{check,
                                  qtTrId(titleKey).arg(text(field)),
                                  qtTrId("PleaseEnterProperValue"),
                                  {qtTrId("OkButtonString"), qtTrId("DiscardValueButton")},
                                  OptionPanel::PageSetup,
                                  key(field)};
    };
    const double W = value(keys::PageWidth);
    const double H = value(keys::PageHeight);
    const double L = value(keys::LeftMargin);
    const double T = value(keys::TopMargin);
    const double R = value(keys::RightMargin);
    const double B = value(keys::BottomMargin);
    // Written as negated comparisons so that a NaN value, for which every comparison is false,
    // fails as well.
    if (!(W > 0))
        return pageValue(1, "ImproperWidthValue", keys::PageWidth);
    if (!(H > 0))
        return pageValue(2, "ImproperHeightValue", keys::PageHeight);
    // Left and right margins are measured against the width, top and bottom against the height.
    if (!(L >= 0 && L <= W))
        return pageValue(3, "ImproperLeftMarginValue", keys::LeftMargin);
    if (!(T >= 0 && T <= H))
        return pageValue(4, "ImproperTopMarginValue", keys::TopMargin);
    if (!(R >= 0 && R <= W))
        return pageValue(5, "ImproperRightMarginValue", keys::RightMargin);
    if (!(B >= 0 && B <= H))
        return pageValue(6, "ImproperBottomMarginValue", keys::BottomMargin);
    // Margins that add up to the whole side leave nothing to draw on: refused as well.
    auto sumTooLarge = [&](int check, const char* titleKey, const char* firstField,
                           const char* secondField) {
        return OptionCheckFailure{check,
                                  qtTrId(titleKey).arg(text(firstField), text(secondField)),
                                  qtTrId("PleaseEnterProperValue"),
                                  {qtTrId("OkButtonString")},
                                  OptionPanel::PageSetup,
                                  key(firstField)};
    };
    // Example: width 100 with margins 50 and 50 gives 100 >= 100 and is refused, while 49 and 50
    // pass. The message names both fields, but the cursor goes to the first.
    if (L + R >= W)
        return sumTooLarge(7, "MarginsExceedWidth", keys::LeftMargin, keys::RightMargin);
    if (T + B >= H)
        return sumTooLarge(8, "MarginsExceedHeight", keys::TopMargin, keys::BottomMargin);
    // The allowed range comes from the field's option spec and is tested against the control's
    // stored value, not its typed text.
    auto outOfDomain = [&](const char* field) {
        const OptionSpec* spec = findOption(key(field));
        return !spec->domain.contains(controls.value(key(field)), spec->kind);
    };
    // Any non-zero state counts as ticked here.
    if (controls.intValue(key(keys::DownSampleState)) != 0 && outOfDomain(keys::DownSampleValue))
        return OptionCheckFailure{9,
                                  qtTrId("InvalidImageOptionTitle"),
                                  qtTrId("InvalidDownsamplingMsg"),
                                  {qtTrId("OkButtonString")},
                                  OptionPanel::ImageOptions,
                                  key(keys::DownSampleValue)};
    if (outOfDomain(keys::InitialPage))
        return OptionCheckFailure{10,
                                  qtTrId("InvalidInitialViewTitle"),
                                  qtTrId("InvalidOpenPageMsg"),
                                  {qtTrId("OkButtonString")},
                                  OptionPanel::InitialView,
                                  key(keys::InitialPage)};

    // The password rules that need no confirmation dialog.
    if (!exportEncrypts(controls))
        return std::nullopt;
    // Reached only when the export encrypts; the level decides which passwords passwordFitsLevel
    // accepts.
    const EncryptionLevel level = encryptionLevel(controls);
    const bool open = controls.boolValue(key(keys::RequireOpenPassword));
    const bool permissions = controls.boolValue(key(keys::RequirePermissionsPassword));
    // Every password failure shares check 11 and has no body text, only a title.
    auto security = [&](const char* message, const char* field) {
        return OptionCheckFailure{11,
                                  qtTrId(message),
                                  QString(),
                                  {qtTrId("OkButtonString")},
                                  OptionPanel::Security,
                                  key(field)};
    };
    const QString openPassword = controls.stringValue(key(keys::OpenPass));
    const QString permissionsPassword = controls.stringValue(key(keys::PerPass));
    // A level with neither password would write the file unprotected without a word.
    if (!open && !permissions)
        return security("EncryptionNeedsPassword", keys::OpenPass);
    // The open-password rules run first, so with both boxes ticked and both fields empty, the open
    // field is the one reported.
    if (open && openPassword.isEmpty())
        return security("docPasswordIsEmpty", keys::OpenPass);
    if (open && !passwordFitsLevel(openPassword, level))
        return security("PasswordDoesNotFitLevel", keys::OpenPass);
    // The open password is non-empty at this point; an equal permissions password is reported on
    // the permissions field.
    if (open && permissions && permissionsPassword == openPassword)
        return security("PasswordSame", keys::PerPass);
    if (permissions && permissionsPassword.isEmpty())
        return security("permissionPasswordIsEmpty", keys::PerPass);
    if (permissions && !passwordFitsLevel(permissionsPassword, level))
        return security("PasswordDoesNotFitLevel", keys::PerPass);
    return std::nullopt;
}

} // namespace folivo
