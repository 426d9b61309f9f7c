#include "finishing/Metadata.h"

#include "base/VLTUtil.h"
#include "finishing/FinishingEntryPoints.h"
#include "finishing/PdfTools.h"
#include "options/ExtraConversionOptions.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <stdexcept>

namespace folivo {
namespace {

const std::string kRoot = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
const std::string kDcOpen =
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
const std::string kPdfOpen =
    "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">";
const std::string kFormat = "<dc:format>application/pdf</dc:format>";

bool wellFormed(const std::string& xml)
{
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

std::string infoString(QPDF& pdf, const char* key)
{
    QPDFObjectHandle value = pdf.getTrailer().getKey("/Info").getKey(key);
    return value.isString() ? value.getStringValue() : std::string("<none>");
}

FinishingJobOptions filledFrom(const MetadataOverride& metadata)
{
    FinishingJobOptions options;
    fillMetadataOptions(options, metadata);
    return options;
}

TEST(FillMetadataOptions, KeepsTextsInTheSmallestEncodingThatHoldsThem)
{
    MetadataOverride metadata;
    metadata.title = QStringLiteral("Caf\u00E9 \u2014 na\u00EFve");
    metadata.author = QStringLiteral("Done \u2713");
    metadata.subject = QStringLiteral("two\nlines");
    const FinishingJobOptions options = filledFrom(metadata);
    EXPECT_TRUE(options.applyMetadata);
    const auto& f = options.infoFields;
    EXPECT_TRUE(f[InfoTitle].present);
    EXPECT_FALSE(f[InfoTitle].isUTF8);
    EXPECT_EQ(f[InfoTitle].value, "Caf\xE9 \x84 na\xEFve");
    EXPECT_TRUE(f[InfoAuthor].isUTF8);
    EXPECT_EQ(f[InfoAuthor].value, "Done \xE2\x9C\x93");
    EXPECT_TRUE(f[InfoSubject].isUTF8);
    EXPECT_EQ(f[InfoSubject].value, "two\nlines");
    EXPECT_FALSE(f[InfoKeywords].present);
    EXPECT_TRUE(f[InfoProducer].present);
    EXPECT_FALSE(f[InfoProducer].isUTF8);
    EXPECT_EQ(QString::fromStdString(f[InfoProducer].value),
              QStringLiteral("Velturn Folivo ") + GetApplicationVersion());
    EXPECT_FALSE(f[InfoCreator].present);
}

TEST(SetInfoEntry, StoresPDFDocBytesOrUtf16WithByteOrderMark)
{
    const struct {
        std::string value;
        bool isUTF8;
        std::string stored;
    } cases[] = {
        {"Caf\xE9", false, "Caf\xE9"},
        {"ok \xE2\x9C\x93", true, std::string("\xFE\xFF\0o\0k\0 \x27\x13", 10)},
        {"\xF0\x9F\x98\x80", true, std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)},
        {std::string("ab\0cd", 5), true, std::string("\xFE\xFF\0a\0b", 6)},
        // Not well-formed, or not a character: stored as an empty string.
        {"\xC0\xAF", true, ""},
        {"\xE0\x80\xAF", true, ""},
        {"\xED\xA0\x80", true, ""},
        {"\xF4\x90\x80\x80", true, ""},
        {"\xEF\xB7\x90", true, ""},
        {"\xEF\xBF\xBE", true, ""},
        {"\xF0\x9F\xBF\xBF", true, ""},
        {"ok\xE2\x9C", true, ""},
        {"\x80", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QPDF pdf;
        pdf.emptyPDF();
        setInfoEntry(pdf, "/Title", c.value, c.isUTF8);
        EXPECT_TRUE(pdf.getTrailer().getKey("/Info").isIndirect());
        EXPECT_EQ(infoString(pdf, "/Title"), c.stored);
    }
}

TEST(SetInfoEntry, EmptyValueRemovesAndEmptyKeyDoesNothing)
{
    QPDF pdf;
    pdf.emptyPDF();
    setInfoEntry(pdf, "", "ignored", false);
    EXPECT_FALSE(pdf.getTrailer().hasKey("/Info"));
    setInfoEntry(pdf, "/Title", "Old", false);
    setInfoEntry(pdf, "/Title", "", false);
    EXPECT_FALSE(pdf.getTrailer().getKey("/Info").hasKey("/Title"));

    pdf.getTrailer().replaceKey("/Info", QPDFObjectHandle::newInteger(3));
    EXPECT_THROW(setInfoEntry(pdf, "/Title", "x", false), std::runtime_error);
}

struct PacketCase {
    const char* name;
    std::string packet;
    std::vector<std::pair<InfoSlot, std::string>> fields; // UTF-8 values; others absent
    bool applyMetadata;
    std::string expected;
};

FinishingJobOptions withFields(const PacketCase& c)
{
    FinishingJobOptions options;
    options.applyMetadata = c.applyMetadata;
    for (auto& field : options.infoFields)
        field.present = false;
    for (const auto& [slot, value] : c.fields)
        options.infoFields[slot] = InfoField{value, true, true};
    return options;
}

TEST(EditXmpPacket, EditsTheElementsTheJobOwns)
{
    const std::string dcBody = "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li>"
                               "</rdf:Alt></dc:title><dc:subject><rdf:Bag><rdf:li>old</rdf:li>"
                               "</rdf:Bag></dc:subject>";
    const std::string typical = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + kRoot + kDcOpen +
                                kFormat + dcBody + "</rdf:Description>" + kPdfOpen +
                                "<pdf:Producer>Old P</pdf:Producer><pdf:Keywords>old k"
                                "</pdf:Keywords></rdf:Description></rdf:RDF></x:xmpmeta>";
    const std::string newTitle = "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">A &amp; "
                                 "&lt;B&gt; \xE2\x9C\x93</rdf:li></rdf:Alt></dc:title>";
    const std::string noFormat = kRoot + "</rdf:RDF>";
    const std::string otherRoot =
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:a=\"b\">" +
        kPdfOpen + "<pdf:Producer>Old P</pdf:Producer><pdf:Keywords>k</pdf:Keywords>" +
        "</rdf:Description></rdf:RDF>";

    const PacketCase cases[] = {
        {"title and producer replace theirs; old keywords move along",
         typical,
         {{InfoTitle, "A & <B> \xE2\x9C\x93"}, {InfoProducer, "New P"}},
         true,
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + kRoot + kPdfOpen +
             "<pdf:Keywords>old k</pdf:Keywords><pdf:Producer>New P</pdf:Producer>"
             "</rdf:Description>" +
             kDcOpen + kFormat + newTitle +
             "<dc:subject><rdf:Bag><rdf:li>old</rdf:li></rdf:Bag></dc:subject>"
             "</rdf:Description>" +
             kPdfOpen + "</rdf:Description></rdf:RDF></x:xmpmeta>"},
        {"keywords replace dc:subject and pdf:Keywords; author and subject are added",
         typical,
         {{InfoKeywords, "k1, k2"}, {InfoAuthor, "Zo\xC3\xAB"}, {InfoSubject, "About"}},
         true,
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + kRoot + kPdfOpen +
             "<pdf:Keywords>k1, k2</pdf:Keywords><pdf:Producer>Old P</pdf:Producer>"
             "</rdf:Description>" +
             kDcOpen + kFormat +
             "<dc:creator><rdf:Seq><rdf:li>Zo\xC3\xAB</rdf:li></rdf:Seq></dc:creator>"
             "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">About</rdf:li></rdf:Alt>"
             "</dc:description>"
             "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li></rdf:Alt></dc:title>"
             "</rdf:Description>" +
             kPdfOpen + "</rdf:Description></rdf:RDF></x:xmpmeta>"},
        {"a packet without dc:format gets the Dublin Core container, also without fields",
         noFormat,
         {{InfoProducer, "P"}},
         true,
         kRoot + kPdfOpen + "<pdf:Producer>P</pdf:Producer></rdf:Description>" + kDcOpen + kFormat +
             "  </rdf:Description></rdf:RDF>"},
        {"an RDF root with more attributes loses its old elements and gets none",
         otherRoot,
         {{InfoKeywords, "new"}, {InfoProducer, "P"}},
         true,
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:a=\"b\">" +
             kPdfOpen + "</rdf:Description></rdf:RDF>"},
        {"a creator replaces the creator tool in place",
         kRoot + "<x><xmp:CreatorTool>Old</xmp:CreatorTool></x></rdf:RDF>",
         {{InfoCreator, "Maker"}},
         false,
         kRoot + "<x><xmp:CreatorTool>Maker</xmp:CreatorTool></x></rdf:RDF>"},
        {"a creator without a creator tool gets the XMP basic container",
         noFormat,
         {{InfoCreator, "Maker"}},
         false,
         kRoot + "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
                 "<xmp:CreatorTool>Maker</xmp:CreatorTool></rdf:Description></rdf:RDF>"},
        {"without metadata and producer nothing changes", typical, {}, false, typical},
        {"a closing text before its opening text removes nothing",
         kRoot + "</pdf:Producer><pdf:Producer>x",
         {{InfoProducer, "P"}},
         false,
         kRoot + kPdfOpen + "<pdf:Producer>P</pdf:Producer></rdf:Description>" +
             "</pdf:Producer><pdf:Producer>x"},
    };
    for (const PacketCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string edited = editXmpPacket(c.packet, withFields(c));
        EXPECT_EQ(edited, c.expected);
        if (wellFormed(c.packet)) {
            EXPECT_TRUE(wellFormed(edited));
        }
    }
}

// Through the entry point, read back with poppler and qpdf.
TEST(Metadata, RealDocumentGetsInfoAndXmpEdits)
{
    FOLIVO_REQUIRE_CORPUS();
    QTemporaryDir dir;
    const QString input = test::corpusPdf(QStringLiteral("pdfjs-outlines_se-tagged.pdf"));
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    ExtraConversionOptions extra;
    extra.metadata.title = QStringLiteral("Caf\u00E9 & Co \u2713");
    extra.metadata.author = QStringLiteral("Zo\u00EB");
    const OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
    const Result result = ApplyOptionsToOutputPDFFile(item, extra, std::nullopt, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();

    EXPECT_EQ(test::qpdfCheck(output), 0);
    const auto before = test::pdfinfo(input);
    const auto after = test::pdfinfo(output);
    EXPECT_EQ(after.value("Title"), QStringLiteral("Caf\u00E9 & Co \u2713"));
    EXPECT_EQ(after.value("Author"), QStringLiteral("Zo\u00EB"));
    EXPECT_EQ(after.value("Producer"), QStringLiteral("Velturn Folivo ") + GetApplicationVersion());
    EXPECT_EQ(after.value("Creator"), before.value("Creator"));
    EXPECT_EQ(after.value("Subject"), before.value("Subject"));

    auto pdf = test::openPdf(output);
    EXPECT_EQ(infoString(*pdf, "/Author"), "Zo\xEB");
    EXPECT_EQ(infoString(*pdf, "/Title").substr(0, 2), "\xFE\xFF");

    const std::string xmp =
        test::runTool(QStringLiteral("pdfinfo"), QStringList{QStringLiteral("-meta"), output})
            .out.toUtf8()
            .toStdString();
    EXPECT_TRUE(wellFormed(xmp.substr(xmp.find("<x:xmpmeta"))));
    EXPECT_NE(xmp.find("<rdf:li xml:lang=\"x-default\">Caf\xC3\xA9 &amp; Co \xE2\x9C\x93</rdf:li>"),
              std::string::npos);
    EXPECT_NE(xmp.find("<dc:creator><rdf:Seq><rdf:li>Zo\xC3\xAB</rdf:li>"), std::string::npos);
    EXPECT_NE(xmp.find(kRoot + kPdfOpen + "<pdf:Producer>Velturn Folivo "), std::string::npos);
    EXPECT_EQ(xmp.find("Adobe Acrobat 25.1.21223</pdf:Producer>"), std::string::npos);
    EXPECT_NE(xmp.find("<xmp:CreatorTool>Adobe Acrobat 25.1.21223</xmp:CreatorTool>"),
              std::string::npos);
}

TEST(Metadata, DocumentWithoutXmpGetsNone)
{
    FOLIVO_REQUIRE_CORPUS();
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    const OutputItem item{QUrl::fromLocalFile(test::corpusPdf("qpdf-rotated.pdf")),
                          QUrl::fromLocalFile(output)};
    ExtraConversionOptions extra;
    extra.metadata.title = QStringLiteral("T");
    ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, extra, std::nullopt, nullptr));
    auto pdf = test::openPdf(output);
    EXPECT_FALSE(pdf->getRoot().hasKey("/Metadata"));
    EXPECT_EQ(infoString(*pdf, "/Title"), "T");
}

} // namespace
} // namespace folivo
