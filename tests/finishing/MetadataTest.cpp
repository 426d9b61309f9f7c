/*
 * Tests the metadata finishing step at three levels: fillMetadataOptions turns a MetadataOverride
 * into per-slot Info fields, setInfoEntry stores one field in a QPDF Info dictionary, and
 * editXmpPacket rewrites an XMP packet. Edited packets are judged by an outside parser, a python3
 * script that readXmp feeds through stdin and that answers in JSON, so a packet counts as good
 * only if a parser other than the code under test accepts it. The end-to-end tests run
 * ApplyOptionsToOutputPDFFile on generated or corpus PDFs. They then read the output back with
 * qpdf, pdfinfo and the same script. readXmp needs /usr/bin/python3 and a FOLIVO_SOURCE_DIR macro
 * given at build time.
 */
#include "finishing/Metadata.h"

#include "base/ApplicationInfo.h"
#include "finishing/DocumentInfo.h"
#include "finishing/FinishingEntryPoints.h"
#include "finishing/NavigationPdf.h"
#include "finishing/PdfTools.h"
#include "finishing/XmpPacket.h"
#include "options/ExtraConversionOptions.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

namespace folivo {
namespace {

// kRoot and kPdfOpen are searched for verbatim in the output packet, so they pin the exact
// serialization, with no whitespace between the root and the first Description.
const std::string kRoot = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
const std::string kPdfOpen =
    "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">";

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

// A text whose characters all have a PDFDocEncoding byte is stored as single bytes with isUTF8
// false; one character outside it, such as the check mark in the author, keeps the whole text as
// UTF-8. The subject is ASCII with a newline and is still expected to come out flagged UTF-8.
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
    // Producer is filled even though the override never sets it, while keywords and creator stay
    // absent because they were left unset.
    EXPECT_TRUE(f[InfoProducer].present);
    EXPECT_FALSE(f[InfoProducer].isUTF8);
    // The expected producer is built from applicationVersion(), so the test follows version
    // changes without edits.
    EXPECT_EQ(QString::fromStdString(f[InfoProducer].value),
              QStringLiteral("Velturn Folivo ") + applicationVersion());
    EXPECT_FALSE(f[InfoCreator].present);
}

// Each case gives the input bytes, the UTF-8 flag and the exact bytes expected in /Title; UTF-8
// input is stored as UTF-16BE behind an FE FF mark.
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
    // A bad sequence rejects the whole text rather than just the bad part: "ok" followed by a
    // cut-off sequence stores "", not "ok".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QPDF pdf;
        pdf.emptyPDF();
        setInfoEntry(pdf, "/Title", c.value, c.isUTF8);
        // Info must end up an indirect object even when setInfoEntry creates it in an empty
        // document.
        EXPECT_TRUE(pdf.getTrailer().getKey("/Info").isIndirect());
        EXPECT_EQ(infoString(pdf, "/Title"), c.stored);
    }
}

// An empty key returns before anything is created, so no /Info appears. An empty value removes the
// key but keeps the dictionary. An /Info that is not a dictionary makes setInfoEntry throw rather
// than overwrite it.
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

// What Python's own XML parser reads in a packet (tests/finishing/xmp_properties.py): every
// form of every top-level property, keyed "{namespace}name".
struct XmpReading {
    // False also when python3 did not start or its output was not a JSON object, so callers that
    // assert on it fail.
    bool wellFormed = false;
    QString error;
    // Maps "{namespace}name" to an array of forms; a property appearing several times has several
    // forms.
    QJsonObject properties;

    // The forms of one property, each {"as": "element"|"attribute", "value": ...}.
    QJsonArray forms(const char* namespaceUri, const char* name) const
    {
        return properties
            .value(QStringLiteral("{%1}%2").arg(QLatin1String(namespaceUri), QLatin1String(name)))
            .toArray();
    }
};

constexpr char kDc[] = "http://purl.org/dc/elements/1.1/";
constexpr char kPdf[] = "http://ns.adobe.com/pdf/1.3/";
constexpr char kXmp[] = "http://ns.adobe.com/xap/1.0/";

// Writes the packet to the script's stdin and waits without timeout (-1) for it to exit, then
// parses its stdout as JSON. An empty object adds a failure carrying the script's stderr.
XmpReading readXmp(const std::string& packet)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(FOLIVO_SOURCE_DIR "/tests/finishing/xmp_properties.py")});
    XmpReading reading;
    if (!python.waitForStarted(-1)) {
        ADD_FAILURE() << "/usr/bin/python3 did not start";
        return reading;
    }
    python.write(packet.data(), qint64(packet.size()));
    // Closing stdin gives the script end of input; without it the script would wait for more and
    // waitForFinished(-1) would never return.
    python.closeWriteChannel();
    python.waitForFinished(-1);
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_FALSE(result.isEmpty()) << python.readAllStandardError().toStdString();
    reading.wellFormed = result.value("wellFormed").toBool();
    reading.error = result.value("error").toString();
    reading.properties = result.value("properties").toObject();
    return reading;
}

// One form, an element, with the value given (a list for a container).
void expectOneElement(const XmpReading& xmp, const char* namespaceUri, const char* name,
                      const QJsonValue& value)
{
    SCOPED_TRACE(name);
    const QJsonArray forms = xmp.forms(namespaceUri, name);
    // ASSERT_EQ returns only from this helper, so the caller goes on with its next checks.
    ASSERT_EQ(forms.size(), 1) << QJsonDocument(forms).toJson().toStdString();
    EXPECT_EQ(forms.at(0).toObject().value("as").toString(), QStringLiteral("element"));
    EXPECT_EQ(forms.at(0).toObject().value("value"), value);
}

// Every slot is first marked absent, so only the listed slots are present for editXmpPacket to
// replace. Each listed slot gets the two flags true, including isUTF8.
FinishingJobOptions withFields(const std::vector<std::pair<InfoSlot, std::string>>& fields,
                               bool applyMetadata = true)
{
    FinishingJobOptions options;
    options.applyMetadata = applyMetadata;
    for (auto& field : options.infoFields)
        field.present = false;
    for (const auto& [slot, value] : fields)
        options.infoFields[slot] = InfoField{value, true, true};
    return options;
}

const std::string kRdfNs = "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";

// Title, author, subject and keywords each in more than one Description, as elements and as
// attributes, under other prefixes and the default namespace; the producer as an attribute.
const std::string kScatteredPacket =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <rdf:RDF " +
    kRdfNs +
    ">\n"
    "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
    "    pdf:Keywords=\"old k\" pdf:Producer='Old P'/>\n"
    "  <!-- kept as it was -->\n"
    "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
    "   <dc:format>application/pdf</dc:format>\n"
    "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old 1</rdf:li></rdf:Alt></dc:title>\n"
    "   <dc:subject><rdf:Bag><rdf:li>old</rdf:li></rdf:Bag></dc:subject>\n"
    "  </rdf:Description>\n"
    "  <rdf:Description rdf:about=\"\" xmlns:d=\"http://purl.org/dc/elements/1.1/\"\n"
    "    d:description=\"Old subject\" d:rights=\"Kept rights\">\n"
    "   <d:title>Old 2</d:title>\n"
    "   <creator xmlns=\"http://purl.org/dc/elements/1.1/\"><rdf:Seq><rdf:li>Old A</rdf:li>"
    "</rdf:Seq></creator>\n"
    "  </rdf:Description>\n"
    "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:pdfx=\"http://ns.adobe.com/pdf/1.3/\" xmlns:stEvt=\"urn:example:event\">\n"
    "   <xmp:CreatorTool>Old tool</xmp:CreatorTool><pdfx:Keywords>old k2</pdfx:Keywords>\n"
    "   <xmp:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><stEvt:title>nested</stEvt:title>"
    "</rdf:li></rdf:Seq></xmp:History>\n"
    "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n" +
    std::string(200, ' ') + "\n<?xpacket end=\"w\"?>";

// Title holds &, <, > and a quote, so escaping is checked by the outside parser, not by string
// comparison.
TEST(EditXmpPacket, EveryFormOfAReplacedPropertyGivesWayToOneNewForm)
{
    ASSERT_TRUE(readXmp(kScatteredPacket).wellFormed);
    const std::optional<std::string> edited =
        editXmpPacket(kScatteredPacket, withFields({{InfoTitle, "A & <B> \"q\" \xE2\x9C\x93"},
                                                    {InfoAuthor, "Zo\xC3\xAB"},
                                                    {InfoSubject, "About"},
                                                    {InfoKeywords, "k1, k2"},
                                                    {InfoProducer, "New P"}}));
    ASSERT_TRUE(edited);
    const XmpReading xmp = readXmp(*edited);
    ASSERT_TRUE(xmp.wellFormed) << xmp.error.toStdString() << "\n" << *edited;
    // Title and author come back as one-item lists (Alt and Seq containers), description holds the
    // Info subject, and pdf:Keywords and pdf:Producer are plain text.
    expectOneElement(xmp, kDc, "title", QJsonArray{"A & <B> \"q\" \u2713"});
    expectOneElement(xmp, kDc, "creator", QJsonArray{"Zo\u00EB"});
    expectOneElement(xmp, kDc, "description", QJsonArray{"About"});
    expectOneElement(xmp, kPdf, "Keywords", QStringLiteral("k1, k2"));
    expectOneElement(xmp, kPdf, "Producer", QStringLiteral("New P"));
    // With keywords replaced, the old dc:subject Bag is expected to have no form left.
    EXPECT_TRUE(xmp.forms(kDc, "subject").isEmpty());
    // What the job does not replace stays, in its own form.
    expectOneElement(xmp, kXmp, "CreatorTool", QStringLiteral("Old tool"));
    expectOneElement(xmp, kDc, "format", QStringLiteral("application/pdf"));
    // Untouched properties keep their own form: dc:rights was an attribute and is still one.
    EXPECT_EQ(xmp.forms(kDc, "rights").at(0).toObject().value("as"), QStringLiteral("attribute"));
    // Checked in the raw text because the script reports only top-level properties; stEvt:title
    // must not be taken for dc:title just because it is named title.
    for (const char* kept :
         {"<!-- kept as it was -->", "<stEvt:title>nested</stEvt:title>", "<?xpacket end=\"w\"?>"})
        EXPECT_NE(edited->find(kept), std::string::npos) << kept;
}

// Each case pairs a packet and options with the properties expected afterwards and the rdf:about
// that every Description, old or new, must carry.
TEST(EditXmpPacket, EditsOnlyWhatTheJobReplaces)
{
    const std::string attributes = "<rdf:RDF " + kRdfNs +
                                   "><rdf:Description rdf:about=\"uuid:1\" "
                                   "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Keywords=\"k\" "
                                   "pdf:Producer=\"Old\"/></rdf:RDF>";
    const std::string otherPrefix =
        "<R:RDF xmlns:R=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><R:Description "
        "R:about='uuid:&amp;2' xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:title=\"Old\"/>"
        "</R:RDF>";
    const std::string emptyRoot =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF " + kRdfNs + "/></x:xmpmeta>";
    const struct {
        const char* name;
        std::string packet;
        FinishingJobOptions options;
        // property, value of its one form; an empty value: no form at all
        std::vector<std::tuple<const char*, const char*, QJsonValue>> expected;
        const char* about = nullptr; // rdf:about every Description must carry
    } cases[] = {
        {"the producer alone leaves the keywords attribute",
         attributes,
         withFields({{InfoProducer, "P"}}, false),
         {{kPdf, "Producer", QStringLiteral("P")}},
         "uuid:1"},
        {"an empty title removes every form and writes none",
         otherPrefix,
         withFields({{InfoTitle, ""}}),
         {{kDc, "title", QJsonValue()}, {kDc, "format", QStringLiteral("application/pdf")}},
         "uuid:&2"},
        {"an rdf:RDF without content gets the new forms",
         emptyRoot,
         withFields({{InfoTitle, "T"}, {InfoCreator, "Maker"}}),
         {{kDc, "title", QJsonArray{"T"}}, {kXmp, "CreatorTool", QStringLiteral("Maker")}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> edited = editXmpPacket(c.packet, c.options);
        ASSERT_TRUE(edited);
        const XmpReading xmp = readXmp(*edited);
        ASSERT_TRUE(xmp.wellFormed) << xmp.error.toStdString() << "\n" << *edited;
        for (const auto& [namespaceUri, name, value] : c.expected) {
            // A null expected value means the property must have no form at all.
            if (value.isNull())
                EXPECT_TRUE(xmp.forms(namespaceUri, name).isEmpty()) << name;
            else
                expectOneElement(xmp, namespaceUri, name, value);
        }
        if (!c.options.applyMetadata) {
            const QJsonArray keywords = xmp.forms(kPdf, "Keywords");
            ASSERT_EQ(keywords.size(), 1);
            EXPECT_EQ(keywords.at(0).toObject().value("as"), QStringLiteral("attribute"));
        }
        const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
        // QXmlStreamReader resolves prefixes and entities, so R:Description counts and about
        // compares as decoded text such as "uuid:&2".
        QXmlStreamReader reader(QByteArray::fromStdString(*edited));
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.namespaceUri() == rdf && reader.name() == QLatin1String("Description")) {
                EXPECT_EQ(reader.attributes().value(rdf, QStringLiteral("about")).toString(),
                          QString::fromUtf8(c.about));
            }
        }
    }
}

// Four packets that cannot be edited: unclosed elements, an xmpmeta without rdf:RDF, bytes that
// are not XML, and a DOCTYPE defining an entity.
TEST(EditXmpPacket, APacketThatIsNoEditableXmpIsRefusedUnlessNothingChanges)
{
    const FinishingJobOptions title = withFields({{InfoTitle, "T"}});
    for (const std::string& packet :
         {std::string("<rdf:RDF " + kRdfNs + "><rdf:Description><dc:title>"),
          std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"), std::string("\xFF\xFEnot"),
          std::string("<!DOCTYPE x [<!ENTITY e \"v\">]><rdf:RDF " + kRdfNs + ">&e;</rdf:RDF>")}) {
        SCOPED_TRACE(packet);
        // Replacing a title in such a packet gives nullopt rather than a guessed rewrite.
        EXPECT_FALSE(editXmpPacket(packet, title));
        // With no slot present and applyMetadata false, the packet comes back byte for byte.
        EXPECT_EQ(editXmpPacket(packet, withFields({}, false)), packet);
    }
}

// Characters that XML 1.0 cannot hold (most C0 controls, a lone surrogate, noncharacters) are
// dropped while filling the options, while tab, CR, LF and the character above the BMP stay.
TEST(Metadata, TextsLoseWhatXmlCannotCarry)
{
    MetadataOverride metadata;
    metadata.title = QStringLiteral("A\u0001B\tC\r\nD\u000B") + QChar(0xD800) +
                     QStringLiteral("E\uFFFE\uFFFF\uFDD0F \U0001F600");
    metadata.author = QStringLiteral("\u0007");
    const FinishingJobOptions options = filledFrom(metadata);
    const QString carried = QStringLiteral("AB\tC\r\nDEF \U0001F600");
    EXPECT_EQ(options.infoFields[InfoTitle].value, carried.toUtf8().toStdString());
    // An author made only of a dropped control character ends up empty, and the empty value then
    // removes dc:creator from the packet.
    EXPECT_TRUE(options.infoFields[InfoAuthor].value.empty());

    const std::optional<std::string> edited = editXmpPacket(kScatteredPacket, options);
    ASSERT_TRUE(edited);
    const XmpReading xmp = readXmp(*edited);
    ASSERT_TRUE(xmp.wellFormed) << xmp.error.toStdString();
    expectOneElement(xmp, kDc, "title", QJsonArray{carried});
    EXPECT_TRUE(xmp.forms(kDc, "creator").isEmpty());
}

// A one-page PDF whose metadata stream holds packet, with a title and a subject of its own.
void writePdfWithXmp(const QString& path, const std::string& packet)
{
    test::NavigationPdf document(1);
    QPDF& pdf = document.pdf();
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, packet);
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", stream);
    setInfoEntry(pdf, "/Title", "Old title", false);
    setInfoEntry(pdf, "/Subject", "Subject of the information", false);
    document.write(path);
}

// Through the entry point, read back with poppler and Python's XML parser: the source's
// packet scatters its properties, or is no XML at all.
TEST(Metadata, ReplacedPropertiesKeepNoOldValueForOutsideReaders)
{
    const struct {
        const char* name;
        std::string packet;
        QJsonValue description; // what dc:description holds afterwards
    } cases[] = {
        {"scattered", kScatteredPacket, QStringLiteral("Old subject")},
        {"ill-formed",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF " + kRdfNs +
             "><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Old "
             "title & more</dc:title></rdf:RDF>",
         QJsonArray{"Subject of the information"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("in.pdf"));
        const QString output = dir.filePath(QStringLiteral("out.pdf"));
        writePdfWithXmp(input, c.packet);
        ExtraConversionOptions extra;
        // The control characters in title and author must be gone both in Info and in the packet.
        extra.metadata.title = QStringLiteral("New\u0001 title");
        extra.metadata.author = QStringLiteral("Zo\u00EB\u001B");
        const OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
        const Expected<QUrl> result =
            ApplyOptionsToOutputPDFFile(item, extra, std::nullopt, nullptr);
        ASSERT_TRUE(result) << result.message().toStdString();

        // Expects a result of 0 from the qpdf check on the output file.
        EXPECT_EQ(test::qpdfCheck(output), 0);
        const auto info = test::pdfinfo(output);
        EXPECT_EQ(info.value("Title"), QStringLiteral("New title"));
        EXPECT_EQ(info.value("Author"), QStringLiteral("Zo\u00EB"));
        const test::ProcessRun meta =
            test::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), output});
        ASSERT_EQ(meta.exitCode, 0);
        // pdfinfo -meta prints the packet as text, and readXmp then checks it with the outside
        // parser.
        const XmpReading xmp = readXmp(meta.outText().toStdString());
        ASSERT_TRUE(xmp.wellFormed) << xmp.error.toStdString() << "\n"
                                    << meta.outText().toStdString();
        expectOneElement(xmp, kDc, "title", QJsonArray{"New title"});
        expectOneElement(xmp, kDc, "creator", QJsonArray{"Zo\u00EB"});
        expectOneElement(xmp, kPdf, "Producer",
                         QStringLiteral("Velturn Folivo ") + applicationVersion());
        const QJsonArray description = xmp.forms(kDc, "description");
        ASSERT_EQ(description.size(), 1);
        EXPECT_EQ(description.at(0).toObject().value("value"), c.description);
    }
}

// Through the entry point, read back with poppler and qpdf.
TEST(Metadata, RealDocumentGetsInfoAndXmpEdits)
{
    QTemporaryDir dir;
    const QString input = test::corpusPdf(QStringLiteral("pdfjs-outlines_se-tagged.pdf"));
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    ExtraConversionOptions extra;
    extra.metadata.title = QStringLiteral("Caf\u00E9 & Co \u2713");
    extra.metadata.author = QStringLiteral("Zo\u00EB");
    const OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
    const Expected<QUrl> result = ApplyOptionsToOutputPDFFile(item, extra, std::nullopt, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();

    EXPECT_EQ(test::qpdfCheck(output), 0);
    const auto before = test::pdfinfo(input);
    const auto after = test::pdfinfo(output);
    EXPECT_EQ(after.value("Title"), QStringLiteral("Caf\u00E9 & Co \u2713"));
    EXPECT_EQ(after.value("Author"), QStringLiteral("Zo\u00EB"));
    EXPECT_EQ(after.value("Producer"), QStringLiteral("Velturn Folivo ") + applicationVersion());
    EXPECT_EQ(after.value("Creator"), before.value("Creator"));
    EXPECT_EQ(after.value("Subject"), before.value("Subject"));

    auto pdf = test::openPdf(output);
    // The author fits in PDFDocEncoding and is stored as a single byte; the title holds a check
    // mark and so is stored as UTF-16 behind the FE FF mark.
    EXPECT_EQ(infoString(*pdf, "/Author"), "Zo\xEB");
    EXPECT_EQ(infoString(*pdf, "/Title").substr(0, 2), "\xFE\xFF");

    const std::string xmp =
        test::runTool(QStringLiteral("pdfinfo"), QStringList{QStringLiteral("-meta"), output})
            .outText()
            .toUtf8()
            .toStdString();
    EXPECT_TRUE(readXmp(xmp).wellFormed);
    EXPECT_NE(xmp.find("<rdf:li xml:lang=\"x-default\">Caf\xC3\xA9 &amp; Co \xE2\x9C\x93</rdf:li>"),
              std::string::npos);
    EXPECT_NE(xmp.find("<dc:creator><rdf:Seq><rdf:li>Zo\xC3\xAB</rdf:li>"), std::string::npos);
    // The new producer is written in a pdf: Description placed first under the root.
    EXPECT_NE(xmp.find(kRoot + kPdfOpen + "<pdf:Producer>Velturn Folivo "), std::string::npos);
    // The source's producer value must no longer be in pdf:Producer, but it stays as
    // xmp:CreatorTool, which the job does not replace.
    EXPECT_EQ(xmp.find("Adobe Acrobat 25.1.21223</pdf:Producer>"), std::string::npos);
    EXPECT_NE(xmp.find("<xmp:CreatorTool>Adobe Acrobat 25.1.21223</xmp:CreatorTool>"),
              std::string::npos);
}

// A source without a metadata stream gets none, even though a title is set; the title goes only
// into Info.
TEST(Metadata, DocumentWithoutXmpGetsNone)
{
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
