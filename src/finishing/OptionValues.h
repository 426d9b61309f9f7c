#pragma once

// The values of the finished PDF's options that carry a rule, each rule written here once: the
// options table, the Security and Initial View panels, the gathering, the export check and
// the finishing job all read them. The numbers of the levels are the tags the settings file
// and the panels' pop-ups store, so they never change.

#include <QString>

#include <array>
#include <optional>
#include <string>

namespace folivo {

// ------------------------------------------------------------------------------- encryption

enum class EncryptionLevel : int {
    None = -1, // the output is written without encryption
    Rc4_128 = 0,
    Aes128 = 1,
    Aes256R5 = 2, // revision 5, for readers that know no later one
    Aes256 = 3,
};

// 128 or 256; 0 for None and for a number that is no level.
constexpr int keyLength(EncryptionLevel level)
{
    switch (level) {
    case EncryptionLevel::Rc4_128:
    case EncryptionLevel::Aes128:
        return 128;
    case EncryptionLevel::Aes256R5:
    case EncryptionLevel::Aes256:
        return 256;
    case EncryptionLevel::None:
        break;
    }
    return 0;
}

// How a level writes its passwords: the 128-bit levels as PDFDocEncoding, the 256-bit ones as
// UTF-8; none for a level that writes no encryption.
enum class PasswordEncoding { PDFDocEncoding, Utf8 };
constexpr std::optional<PasswordEncoding> passwordEncoding(EncryptionLevel level)
{
    switch (keyLength(level)) {
    case 128:
        return PasswordEncoding::PDFDocEncoding;
    case 256:
        return PasswordEncoding::Utf8;
    }
    return std::nullopt;
}

// The revision of the security handler a level writes: 4 for both 128-bit levels (the
// finishing job always asks for version 4 there), 5 and 6 for the 256-bit ones; 0 for None.
constexpr int securityRevision(EncryptionLevel level)
{
    switch (level) {
    case EncryptionLevel::Rc4_128:
    case EncryptionLevel::Aes128:
        return 4;
    case EncryptionLevel::Aes256R5:
        return 5;
    case EncryptionLevel::Aes256:
        return 6;
    case EncryptionLevel::None:
        break;
    }
    return 0;
}

// Whether readers let accessibility tools read the text of a file encrypted at the level
// whatever its permissions say. From revision 4 on they do, and qpdf writes the permission as
// granted whatever it is asked, so a panel must not offer to withdraw it.
constexpr bool accessibilityAlwaysAllowed(EncryptionLevel level)
{
    return securityRevision(level) >= 4;
}

// The most bytes of a password a reader takes: 32 of PDFDocEncoding, 127 of UTF-8.
constexpr qsizetype maxPasswordBytes(PasswordEncoding encoding)
{
    return encoding == PasswordEncoding::PDFDocEncoding ? 32 : 127;
}

// The longest password any level can use, in UTF-8 bytes.
inline constexpr qsizetype kMaxPasswordBytes = maxPasswordBytes(PasswordEncoding::Utf8);

// The password as encoding writes it; empty when PDFDocEncoding cannot hold it.
std::string passwordBytes(const QString& password, PasswordEncoding encoding);

// True when the level can carry the password: a 128-bit level at most 32 characters of the
// PDF character set, any other at most 127 bytes of UTF-8.
bool passwordFitsLevel(const QString& password, EncryptionLevel level);

// ------------------------------------------------------------------------------ permissions

// What a reader without the permissions password may print.
enum class PrintLevel : int { None = 0, LowResolution = 1, Full = 2 };

// What changes it may make. Not an order: filling forms also allows page assembly, which
// alone allows nothing else.
enum class ChangeLevel : int {
    None = 0,
    FormFilling = 1,
    Annotating = 2,
    PageAssembly = 3,
    Any = 4
};

// The level of a stored tag; a tag that is no level allows all.
PrintLevel printLevelFromTag(int tag);
ChangeLevel changeLevelFromTag(int tag);

// What the permissions password withholds. As initialised: everything allowed, as a document
// without a permissions password is.
struct Permissions {
    PrintLevel printing = PrintLevel::Full;
    ChangeLevel changes = ChangeLevel::Any;
    bool extraction = true;
    bool accessibility = true;

    bool operator==(const Permissions&) const = default;
};

// The permissions before the user picks any: ticking the permissions password forbids
// everything until the user allows it; without one everything is allowed.
constexpr Permissions initialPermissions(bool permissionsPassword)
{
    if (!permissionsPassword)
        return {};
    return {PrintLevel::None, ChangeLevel::None, false, false};
}

// ---------------------------------------------------------------------------- initial view

// The magnification item of a zoom typed into the box. Items 0 to 5 are the fixed kinds
// (the viewer's default, actual size, fit page, width, height, visible); the preset zooms
// follow them.
inline constexpr int kTypedMagnification = -1;

// Whether a magnification opens at a zoom of its own: one typed, or a preset zoom.
constexpr bool carriesZoom(int magnification)
{
    return magnification == kTypedMagnification || magnification > 5;
}

// The zooms one can type or choose, in percent.
inline constexpr int kMinZoomPercent = 1;
inline constexpr int kMaxZoomPercent = 6400;

// The preset zooms of the magnification list, in list order after the six fixed kinds.
inline constexpr std::array<int, 12> kListedZoomPercents = {
    25, 50, 75, 100, 125, 150, 200, 400, 800, 1600, 3200, kMaxZoomPercent};
inline constexpr int kFirstListedZoomItem = 6;

} // namespace folivo
