/*
 * Tests how the security panel's choices become encryption settings and what the written files
 * then hold. fillSecurityOptions maps a SecurityOptions with its level, passwords and permission
 * tags into FinishingJobOptions. The entry points then write files, and qpdf and pdfinfo read them
 * back to check revision, key length, method, permission bits, passwords and cleartext metadata.
 * The last test builds restricted inputs with QPDFWriter and checks which dropped restrictions are
 * reported through a FinishingWarning callback.
 */
#include "finishing/Security.h"

#include "finishing/FinishingEntryPoints.h"
#include "finishing/FinishingJob.h"
#include "finishing/PdfTools.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace folivo {
namespace {

// Leaving permissions unset makes the owner password follow the open password, as the level 1 and
// 3 rows below expect.
SecurityOptions securityWith(int level, std::optional<QString> open,
                             std::optional<QString> permissions = std::nullopt)
{
    SecurityOptions security;
    // The stored tag as it is, also one that is no level.
    security.encryptLevel = EncryptionLevel(level);
    security.openPassword = std::move(open);
    security.permissionsPassword = std::move(permissions);
    return security;
}

// fillSecurityOptions writes into a fresh default FinishingJobOptions, so every field not set by
// it keeps its default.
FinishingJobOptions filled(const std::optional<SecurityOptions>& security)
{
    FinishingJobOptions options;
    fillSecurityOptions(options, security);
    return options;
}

TEST(FillSecurityOptions, NoOptionsOrAnUnknownLevelWriteNoEncryption)
{
    // With no security options nothing is encrypted, and an encrypted input's protection is set to
    // be dropped.
    const FinishingJobOptions options = filled(std::nullopt);
    EXPECT_FALSE(options.encrypt);
    EXPECT_TRUE(options.dropInputEncryption);

    // An unknown level still sets encrypt but leaves key length 0 and no password; the writer test
    // below shows that runFinishingJob writes no encryption for a key length it does not know.
    const FinishingJobOptions unknownLevel = filled(securityWith(-1, QStringLiteral("x")));
    EXPECT_TRUE(unknownLevel.encrypt);
    EXPECT_EQ(unknownLevel.keyLength, 0);
    EXPECT_TRUE(unknownLevel.userPassword.empty());
}

TEST(FillSecurityOptions, LevelsChooseKeyLengthMethodAndPasswordEncoding)
{
    const struct {
        int level;
        std::optional<QString> perPass;
        int keyLength;
        bool useAES, forceV4, forceR5;
        std::string user, owner;
    } cases[] = {
        {0, QStringLiteral("Stra\u00DFe"), 128, false, true, false, "Caf\xE9",
         "Stra\xDF"
         "e"},
        {1, std::nullopt, 128, true, true, false, "Caf\xE9", "Caf\xE9"},
        // A 128-bit level cannot carry a check mark: that password becomes empty.
        {1, QStringLiteral("ok\u2713"), 128, true, true, false, "Caf\xE9", ""},
        {2, QStringLiteral("ok\u2713"), 256, false, false, true, "Caf\xC3\xA9", "ok\xE2\x9C\x93"},
        {3, std::nullopt, 256, false, false, false, "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {7, QStringLiteral("x"), 0, false, false, false, "", ""},
    };
    // Levels 0 and 1 store passwords in single-byte form (é as byte E9), levels 2 and 3 as UTF-8
    // (C3 A9). Without a permissions password the owner password copies the open one. Level 0 is
    // RC4 forced to V4 and level 2 forces R5. Level 7 gives key length 0 and empty passwords.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const FinishingJobOptions options =
            filled(securityWith(c.level, QStringLiteral("Caf\u00E9"), c.perPass));
        EXPECT_TRUE(options.encrypt);
        EXPECT_EQ(options.keyLength, c.keyLength);
        EXPECT_EQ(options.useAES, c.useAES);
        EXPECT_EQ(options.forceV4, c.forceV4);
        EXPECT_EQ(options.forceR5, c.forceR5);
        EXPECT_EQ(options.userPassword, c.user);
        EXPECT_EQ(options.ownerPassword, c.owner);
    }
}

TEST(FillSecurityOptions, MapsPanelTagsToPermissions)
{
    const struct {
        int printing;
        PrintLevel print;
        int changes;
        ChangeLevel modify;
    } cases[] = {
        {0, PrintLevel::None, 0, ChangeLevel::None},
        {1, PrintLevel::LowResolution, 1, ChangeLevel::FormFilling},
        {2, PrintLevel::Full, 2, ChangeLevel::Annotating},
        {9, PrintLevel::Full, 3, ChangeLevel::PageAssembly},
        {2, PrintLevel::Full, 4, ChangeLevel::Any},
        {2, PrintLevel::Full, -1, ChangeLevel::Any},
    };
    for (const auto& c : cases) {
        // Tags outside the tables fall to the least restrictive setting: printing 9 gives Full,
        // changes 4 and -1 give Any.
        SecurityOptions security = securityWith(3, std::nullopt);
        security.permissions.printing = printLevelFromTag(c.printing);
        security.permissions.changes = changeLevelFromTag(c.changes);
        security.permissions.extraction = false;
        security.permissions.accessibility = false;
        security.cleartextMetadata = true;
        const FinishingJobOptions options = filled(security);
        EXPECT_EQ(options.printLevel, c.print) << c.printing;
        EXPECT_EQ(options.changeLevel, c.modify) << c.changes;
        EXPECT_FALSE(options.allowExtract);
        EXPECT_FALSE(options.allowAccessibility);
        EXPECT_TRUE(options.cleartextMetadata);
    }
    // With the permissions left as they come, full printing, any change and extraction are allowed
    // and metadata is not left in the clear.
    const FinishingJobOptions untouched = filled(securityWith(0, std::nullopt));
    EXPECT_EQ(untouched.printLevel, PrintLevel::Full);
    EXPECT_EQ(untouched.changeLevel, ChangeLevel::Any);
    EXPECT_TRUE(untouched.allowExtract);
    EXPECT_FALSE(untouched.cleartextMetadata);
}

// The permission value with the given bits (numbered from 1) withdrawn. qpdf
// keeps bit 10 (accessibility) set from revision 4 on, where it is deprecated.
qint64 permissionsWithout(std::initializer_list<int> bits, int revision = 4)
{
    // Starts with every bit set except bits 1 and 2; withdrawing bit 4 gives 0xFFFFFFF4, which the
    // cast returns as -12, the signed form compared with qpdf's "P".
    std::uint32_t p = 0xFFFFFFFC;
    for (const int bit : bits) {
        // Bit 10 is cleared only below revision 4; from 4 on it is skipped and stays set.
        if (bit != 10 || revision < 4)
            p &= ~(1u << (bit - 1));
    }
    return static_cast<std::int32_t>(p);
}

// One row of the level table: the panel tags, then the revision, key bits, method name and /P
// value qpdf must report.
struct LevelCase {
    int level;
    int printing, changes, extraction, accessibility, encryptMetadata;
    int revision, bits;
    const char* method;
    qint64 permissions;
};

TEST(Encryption, EachLevelWritesWhatQpdfAndPopplerRead)
{
    const QString input = test::corpusPdf(QStringLiteral("pdfjs-issue9972-1-aes128-tagged.pdf"));
    // Row one, level 0, withdraws bits 3, 4, 5, 6, 9, 11 and 12, while bit 10 stays set at
    // revision 4. The level 2 row is written as R5 and so also keeps bit 10, although its
    // accessibility tag is 0.
    const LevelCase cases[] = {
        {0, 0, 0, 0, 0, 1, 4, 128, "RC4", permissionsWithout({3, 12, 4, 6, 9, 11, 5, 10})},
        {1, 1, 2, 1, 1, 0, 4, 128, "AESv2", permissionsWithout({12, 4})},
        {2, 2, 1, 1, 0, 1, 5, 256, "AESv3", permissionsWithout({4, 6, 10})},
        {3, 2, 3, 0, 1, 0, 6, 256, "AESv3", permissionsWithout({4, 6, 9, 5})},
        {3, 0, 0, 0, 0, 1, 6, 256, "AESv3", permissionsWithout({3, 12, 4, 6, 9, 11, 5, 10})},
        {1, 2, 4, 1, 1, 1, 4, 128, "AESv2", permissionsWithout({})},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " case " << n);
        const QString output = dir.filePath(QStringLiteral("out%1.pdf").arg(n++));
        SecurityOptions security =
            securityWith(c.level, QStringLiteral("user-pw"), QStringLiteral("owner-pw"));
        security.permissions.printing = printLevelFromTag(c.printing);
        security.permissions.changes = changeLevelFromTag(c.changes);
        security.permissions.extraction = c.extraction != 0;
        security.permissions.accessibility = c.accessibility != 0;
        // A nonzero encryptMetadata sets cleartextMetadata, so those rows expect the XMP packet to
        // be readable in the file below.
        security.cleartextMetadata = c.encryptMetadata != 0;
        const OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
        const Expected<QUrl> result = ApplyOptionsToOutputPDFFile(item, {}, security, nullptr);
        ASSERT_TRUE(result) << result.message().toStdString();

        // The user password must open a file that passes qpdf's check, and the owner password must
        // be recognised as the owner's.
        EXPECT_EQ(test::qpdfCheck(output, QStringLiteral("user-pw")), 0);
        const QJsonObject encryption = test::qpdfEncryption(output, QStringLiteral("owner-pw"));
        EXPECT_TRUE(encryption.value("ownerpasswordmatched").toBool());
        const QJsonObject parameters = encryption.value("parameters").toObject();
        EXPECT_EQ(parameters.value("R").toInt(), c.revision);
        EXPECT_EQ(parameters.value("bits").toInt(), c.bits);
        EXPECT_EQ(parameters.value("method").toString(), QLatin1String(c.method));
        EXPECT_EQ(parameters.value("P").toInteger(), c.permissions);

        // pdfinfo must refuse the file without a password; with the user password it must open it
        // and report the input's page count.
        int exitCode = 0;
        test::pdfinfo(output, {}, &exitCode);
        EXPECT_NE(exitCode, 0) << "opened without its password";
        const auto info = test::pdfinfo(output, QStringLiteral("user-pw"), &exitCode);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(info.value("Pages"), test::pdfinfo(input).value("Pages"));
        EXPECT_TRUE(info.value("Encrypted").startsWith("yes"));

        // Metadata left in the clear shows its packet in the file's bytes.
        const bool clearPacket = test::readFile(output).contains("<rdf:RDF");
        EXPECT_EQ(clearPacket, c.encryptMetadata != 0);
    }
}

TEST(Encryption, PasswordsTakeTheEncodingOfTheirLevel)
{
    const QString input = test::corpusPdf(QStringLiteral("qpdf-rotated.pdf"));
    QTemporaryDir dir;
    const struct {
        int level;
        QString password;
    } cases[] = {{0, QStringLiteral("Caf\u00E9\u2022")}, {3, QStringLiteral("p\u00E4ss\u2713")}};
    // Both passwords hold characters beyond ASCII, and with no permissions password the same text
    // must also match as the owner password.
    for (const auto& c : cases) {
        const QString output = dir.filePath(QStringLiteral("level%1.pdf").arg(c.level));
        const SecurityOptions security = securityWith(c.level, c.password);
        const OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
        ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, security, nullptr));
        // qpdf transcodes a typed password as the file's revision needs.
        EXPECT_EQ(test::qpdfCheck(output, c.password), 0) << c.level;
        EXPECT_NE(test::qpdfCheck(output, QStringLiteral("wrong")), 0) << c.level;
        const auto encryption = test::qpdfEncryption(output, c.password);
        EXPECT_TRUE(encryption.value("ownerpasswordmatched").toBool()) << c.level;
    }
}

TEST(Encryption, WriterSwitchesForOlderRevisionsAndUnknownKeyLengths)
{
    QTemporaryDir dir;
    const struct {
        int keyLength;
        int revision; // 0: not encrypted
        int bits;
    } cases[] = {{40, 2, 40}, {128, 3, 128}, {64, 0, 0}};
    // A key of 40 bits gives R2 and one of 128 without AES or V4 gives R3. 64 fits neither, so
    // runFinishingJob clears options.encrypt and writes the file unencrypted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyLength);
        FinishingJobOptions options;
        options.primaryPath = test::corpusPdf("qpdf-rotated.pdf").toStdString();
        const QString output = dir.filePath(QStringLiteral("k%1.pdf").arg(c.keyLength));
        options.outputPath = output.toStdString();
        options.encrypt = true;
        options.keyLength = c.keyLength;
        options.userPassword = "u";
        options.ownerPassword = "o";
        // With r2Print and allowAccessibility both false, the 40-bit file reports low-resolution
        // printing withdrawn but accessibility allowed, and the 128-bit file the reverse.
        options.r2Print = false;
        options.allowAccessibility = false;
        ASSERT_EQ(runFinishingJob(options), 0) << options.errorMessage;
        EXPECT_EQ(options.encrypt, c.revision != 0);
        const QJsonObject encryption = test::qpdfEncryption(output, QStringLiteral("o"));
        EXPECT_EQ(encryption.value("encrypted").toBool(), c.revision != 0);
        if (c.revision == 0)
            continue;
        EXPECT_EQ(encryption.value("parameters").toObject().value("R").toInt(), c.revision);
        EXPECT_EQ(encryption.value("parameters").toObject().value("bits").toInt(), c.bits);
        const QJsonObject capabilities = encryption.value("capabilities").toObject();
        EXPECT_EQ(capabilities.value("printlow").toBool(), c.keyLength != 40);
        EXPECT_EQ(capabilities.value("accessibility").toBool(), c.keyLength == 40);
    }
}

TEST(Encryption, AccessibilityCannotBeWithdrawnWhereTheRuleSays)
{
    // The panels grey out the permission by this rule; the written file must agree with it.
    QTemporaryDir dir;
    for (const EncryptionLevel level : {EncryptionLevel::Rc4_128, EncryptionLevel::Aes128,
                                        EncryptionLevel::Aes256R5, EncryptionLevel::Aes256}) {
        SCOPED_TRACE(int(level));
        const QString output = dir.filePath(QStringLiteral("level%1.pdf").arg(int(level)));
        SecurityOptions security =
            securityWith(int(level), QStringLiteral("u"), QStringLiteral("o"));
        // With the panel's initial permissions, every level must withhold extraction and report
        // accessibility exactly where accessibilityAlwaysAllowed says so.
        security.permissions = initialPermissions(true);
        const OutputItem item{QUrl::fromLocalFile(test::corpusPdf("qpdf-rotated.pdf")),
                              QUrl::fromLocalFile(output)};
        ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, security, nullptr));
        const QJsonObject encryption = test::qpdfEncryption(output, QStringLiteral("u"));
        // securityRevision gives the revision each level is written with.
        EXPECT_EQ(encryption.value("parameters").toObject().value("R").toInt(),
                  securityRevision(level));
        const QJsonObject capabilities = encryption.value("capabilities").toObject();
        EXPECT_FALSE(capabilities.value("extract").toBool());
        EXPECT_EQ(capabilities.value("accessibility").toBool(), accessibilityAlwaysAllowed(level));
    }
}

TEST(Encryption, EncryptedInputsAreWrittenInTheClearWithoutDictionary)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("clear.pdf"));
    const OutputItem item{QUrl::fromLocalFile(test::corpusPdf("qpdf-c-r6-aes256.pdf")),
                          QUrl::fromLocalFile(output), 0, QStringLiteral("user4")};
    // The item's fourth field opens the input with its password; with no security options the
    // output carries no encryption and passes qpdf's check.
    const Expected<QUrl> result = ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();
    EXPECT_FALSE(test::qpdfEncryption(output).value("encrypted").toBool());
    EXPECT_EQ(test::qpdfCheck(output), 0);
}

// A one-page PDF that opens with user (empty: without a password) and whose owner
// password "master" withholds what allow leaves out.
QString encryptedPdf(const QString& path, const char* user, bool allowPrinting, bool allowAssembly)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 100] >>");
    // emptyPDF gives a document with no pages; the single 200 by 100 page is added at the end.
    pdf.addPage(pdf.makeIndirectObject(page), false);
    // The writer keeps the name and reads it again for the document ID.
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(pdf, fileName.constData());
    // In order the flags allow accessibility, extraction, assembly as allowAssembly says,
    // annotation, form filling and other changes, then printing full or none, and encrypted
    // metadata.
    writer.setR6EncryptionParameters(user, "master", true, true, allowAssembly, true, true, true,
                                     allowPrinting ? qpdf_r3p_full : qpdf_r3p_none, true);
    writer.write();
    return path;
}

TEST(Encryption, RestrictionsTheOutputDropsAreTold)
{
    QTemporaryDir dir;
    const QString noPrint = encryptedPdf(dir.filePath("no print.pdf"), "", false, true);
    const QString noAssembly = encryptedPdf(dir.filePath("no assembly.pdf"), "", true, false);
    const QString locked = encryptedPdf(dir.filePath("locked.pdf"), "user", true, true);
    const QString output = dir.filePath("out.pdf");
    using Warnings = QList<std::pair<qsizetype, QString>>;
    Warnings warnings;
    // Each warning is kept with the item index it names, so order and repeats can be compared.
    const FinishingWarning collect = [&](qsizetype item, const QString& text) {
        warnings.append({item, text});
    };
    // The text a warning about file must have, with the withheld permission's translated name
    // inserted.
    const auto told = [](const QString& file, const char* what) {
        return qtTrId("WarningRestrictionsDropped").arg(file, qtTrId(what));
    };

    // In a merge, each item that withholds something is told, each occurrence for itself.
    ASSERT_TRUE(MergeOutputPDFFiles({{QUrl::fromLocalFile(locked), {}, 0, QStringLiteral("user")},
                                     {QUrl::fromLocalFile(noPrint)},
                                     {QUrl::fromLocalFile(noAssembly)},
                                     {QUrl::fromLocalFile(noPrint)}},
                                    QUrl::fromLocalFile(output), {}, std::nullopt, false, false,
                                    nullptr, {}, collect));
    // Item 0 is opened with its user password but withholds nothing, so it gets no warning; items
    // 1 and 3 are the same file and each gets a warning of its own.
    EXPECT_EQ(warnings, (Warnings{{1, told(noPrint, "RestrictionPrinting")},
                                  {2, told(noAssembly, "RestrictionAssembly")},
                                  {3, told(noPrint, "RestrictionPrinting")}}));
    EXPECT_TRUE(test::qpdfCheck(output) == 0);
    // The merged output carries no encryption from any input.
    EXPECT_FALSE(test::qpdfEncryption(output).value("encrypted").toBool());

    const struct {
        const char* name;
        OutputItem item;
        bool told;
    } singles[] = {
        {"elsewhere", {QUrl::fromLocalFile(noPrint), QUrl::fromLocalFile(output)}, true},
        {"in place, staying encrypted",
         {QUrl::fromLocalFile(noPrint), QUrl::fromLocalFile(noPrint)},
         false},
        {"opened by its owner",
         {QUrl::fromLocalFile(noAssembly), QUrl::fromLocalFile(output), 0,
          QStringLiteral("master")},
         false},
    };
    // Written elsewhere, the print restriction is dropped and told; written in place the file
    // stays encrypted; opened with the owner password "master", nothing is withheld, so nothing is
    // told.
    for (const auto& c : singles) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        ASSERT_TRUE(ApplyOptionsToOutputPDFFile(c.item, {}, std::nullopt, nullptr, collect));
        EXPECT_EQ(warnings.size(), c.told ? 1 : 0);
    }
    // Failing, nothing is written and nothing told.
    warnings.clear();
    // The wrong password on the second item makes the merge fail, and the warning the first item
    // would have given is not sent.
    EXPECT_FALSE(MergeOutputPDFFiles({{QUrl::fromLocalFile(noPrint)},
                                      {QUrl::fromLocalFile(locked), {}, 0, QStringLiteral("no")}},
                                     QUrl::fromLocalFile(output), {}, std::nullopt, false, false,
                                     nullptr, {}, collect));
    EXPECT_TRUE(warnings.isEmpty());
}

} // namespace
} // namespace folivo
