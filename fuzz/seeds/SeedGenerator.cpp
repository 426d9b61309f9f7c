// Writes the seed inputs of every fuzz target from Folivo's own fixtures:
//
//   folivo_fuzz_seeds OUTDIR [CORPUS_DIR]
//
// CORPUS_DIR defaults to FOLIVO_CORPUS_DIR, else the corpus the tests read in tests/data;
// without a corpus there, only Folivo's own seeds are written.
//
// OUTDIR/<target>/ receives small files made here: images in every format libvips can save
// on this machine plus hand-made icon families, MacPaint, X bitmap and fax files, PDFs with
// outlines, name trees, links and XMP packets (the finishing tests' NavigationPdf), and
// settings and page-size preset files. With CORPUS_DIR (the third-party corpus: images/ and pdfs/),
// its files are added in each target's input format, named "corpus-...". Nothing here is committed:
// the seeds are made again by every build that fuzzes or replays.

#include "FuzzSupport.h"
#include "ImageInputs.h"
#include "finishing/NavigationPdf.h"
#include "options/OptionSettings.h"
#include "options/PageSizePresets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtEndian>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <vips/vips8>

using namespace folivo;
using folivo::test::NavigationPdf;
using folivo::test::OutlineItem;
using folivo::test::Target;

namespace {

// Set once by main from the first argument. Every seed is written below it, in a subfolder named
// after its target.
QString g_out;
// Counts the files put has written. main takes the difference around corpusSeeds to report how
// many came from the corpus.
int g_written = 0;

void put(const QString& target, const QString& name, const QByteArray& bytes)
{
    const QString folder = g_out + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // A failed open or a short write stops the program with status 1, rather than leaving a
    // partial seed set.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++g_written;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file yields an empty array, which callers write out as an empty seed instead
    // of failing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------------------------- images

QByteArray withSelector(const char* extension, const QByteArray& content)
{
    const std::optional<std::uint8_t> selector = fuzz::selectorFor(extension);
    // An extension missing from the target's table stops the program with status 1, so no seed is
    // written under a wrong selector.
    if (!selector) {
        std::fprintf(stderr, "no selector for %s\n", extension);
        std::exit(1);
    }
    // The selector byte goes first and then the file, the layout splitImageInput takes apart.
    return char(*selector) + content;
}

// Option bytes of the image_page target: page from the image or the page setup, colour
// models, turns, scaling and downsampling, each seed a different mix.
const QByteArray kPageOptions[] = {
    QByteArray("\x00\x63\x00\xd8\x00\x00\x00\x00", 8), // image size, RGB, 100 %
    QByteArray("\x03\x31\x12\x80\x00\x22\x22\x01", 8), // page setup, RGB, 50 %, 72 dpi, 90°
    QByteArray("\x35\x63\x00\xff\x01\x11\x33\x02", 8), // page setup, CMYK, centred, 180°
    QByteArray("\x06\x09\x25\x40\x00\x00\x00\x04", 8), // image size, grey, 10 %, -90°
    QByteArray("\x3f\x63\x4b\xc0\x03\x44\x44\x83", 8), // landscape setup, grey, no angle
};

// A small picture with some structure: a gradient in every band.
vips::VImage picture(int width, int height, int bands)
{
    vips::VImage xy = vips::VImage::xyz(width, height);
    // xyz gives a two-band image of each pixel's x and y. Scaling by 255 / (width - 1) runs x from
    // 0 at the left edge to 255 at the right; 40 pixels wide gives steps of about 6.54. std::max
    // keeps a one-pixel width from dividing by zero.
    vips::VImage x = xy.extract_band(0) * (255.0 / std::max(1, width - 1));
    vips::VImage y = xy.extract_band(1) * (255.0 / std::max(1, height - 1));
    std::vector<vips::VImage> channels;
    for (int b = 0; b < bands; ++b)
        channels.push_back(b % 2 == 0 ? x : y);
    vips::VImage out = vips::VImage::bandjoin(channels).cast(VIPS_FORMAT_UCHAR);
    // One or two bands are tagged as grey, three or more as sRGB.
    const VipsInterpretation interpretation =
        bands >= 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W;
    // libvips keeps resolution in pixels per millimetre, so 150 / 25.4 stores 150 dots per inch.
    return out.copy(vips::VImage::option()
                        ->set("interpretation", interpretation)
                        ->set("xres", 150 / 25.4)
                        ->set("yres", 150 / 25.4));
}

// The image saved by the saver libvips picks for the suffix; empty when this libvips has
// no such saver or it refuses the image.
QByteArray saved(const vips::VImage& image, const char* suffix, vips::VOption* options = nullptr)
{
    try {
        void* data = nullptr;
        size_t length = 0;
        // write_to_buffer throws VError when no saver matches the suffix or the saver refuses the
        // image. The error is then cleared from libvips' error buffer and an empty array returned,
        // which imageSeeds skips.
        image.write_to_buffer(suffix, &data, &length, options);
        QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
        // The buffer comes from GLib's allocator and has already been copied into bytes, so it is
        // released with g_free.
        g_free(data);
        return bytes;
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

vips::VImage animated(int width, int height, int frames)
{
    // Frames are stacked in one tall strip and page-height tells savers where each frame ends; 16
    // by 12 with 3 frames is a 16 by 36 strip. Every frame gets the same delay value, and loop 0
    // asks for endless repetition.
    vips::VImage strip = picture(width, height * frames, 3);
    strip.set("page-height", height);
    strip.set("delay", std::vector<int>(size_t(frames), 100));
    strip.set("loop", 0);
    return strip;
}

// An icon family: a 16-pixel run-length icon with its mask, and a 32-pixel PNG icon.
QByteArray icnsFamily()
{
    const auto element = [](const char* type, const QByteArray& payload) {
        QByteArray e(type, 4);
        QByteArray length(4, '\0');
        // Each element is a four-character type and a big-endian length that counts its own eight
        // header bytes as well as the payload.
        qToBigEndian<quint32>(quint32(payload.size() + 8), length.data());
        return e + length + payload;
    };
    // is32: each of the three channels as one run of 256 bytes (runs of 128 at most).
    QByteArray rle;
    // The same two runs are written for each of the three channels, each channel with its own
    // value.
    for (const char value : {'\x20', '\x80', '\xe0'}) {
        rle += QByteArray("\xfd", 1) + value; // 128 copies
        rle += QByteArray("\xfd", 1) + value;
    }
    // The mask holds one byte per pixel of the 16 by 16 icon, all set.
    QByteArray mask(256, '\xff');
    const QByteArray png = saved(picture(32, 32, 4), ".png");
    QByteArray body = element("is32", rle) + element("s8mk", mask);
    // The PNG element is only added when this libvips could write PNG, so the family still has its
    // run-length icon without it.
    if (!png.isEmpty())
        body += element("ic11", png);
    QByteArray family("icns", 4);
    QByteArray length(4, '\0');
    // The outer length counts the family's own eight header bytes plus every element.
    qToBigEndian<quint32>(quint32(body.size() + 8), length.data());
    return family + length + body;
}

// MacPaint: a 512-byte header, then 720 rows of 72 bytes, each packed (PackBits).
QByteArray macPaint()
{
    // The header is left all zero.
    QByteArray file(512, '\0');
    for (int row = 0; row < 720; ++row) {
        // In PackBits a negative count n means 1 - n copies of the next byte: 1 - (-71) = 72, one
        // full row.
        file += char(-71);                        // 72 copies of the next byte
        // The pattern flips every eight rows.
        file += char(row % 16 < 8 ? 0xaa : 0x55); // a checkerboard
    }
    return file;
}

QByteArray xbm()
{
    // An 8 by 4 X bitmap written as C source, as the format is.
    return QByteArray("#define seed_width 8\n#define seed_height 4\n"
                      "static unsigned char seed_bits[] = {\n  0x81, 0x42, 0x24, 0x18 };\n");
}

void imageSeeds()
{
    struct Seed {
        const char* name;
        const char* extension;
        // Empty when this libvips could not make the file; such seeds are skipped below.
        QByteArray bytes;
    };
    std::vector<Seed> seeds;
    const vips::VImage rgb = picture(40, 30, 3);
    seeds.push_back({"plain.jpg", "jpg", saved(rgb, ".jpg")});
    {
        vips::VImage turned = rgb.copy();
        // The saved JPEG carries a non-default orientation tag.
        turned.set(VIPS_META_ORIENTATION, 6);
        seeds.push_back({"orientation6.jpg", "jpg", saved(turned, ".jpg")});
    }
    try {
        // Converting to CMYK relies on libvips' built-in profiles. When the transform throws, the
        // seed is left out and the libvips error cleared.
        const vips::VImage cmyk = rgb.icc_transform(
            "cmyk", vips::VImage::option()->set("input_profile", "srgb")->set("embedded", false));
        seeds.push_back({"cmyk.jpg", "jpg", saved(cmyk, ".jpg")});
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    // Setting profile embeds a colour profile in the JPEG.
    seeds.push_back(
        {"profile.jpg", "jpg", saved(rgb, ".jpg", vips::VImage::option()->set("profile", "srgb"))});
    seeds.push_back({"rgba.png", "png", saved(picture(20, 20, 4), ".png")});
    seeds.push_back({"grey-alpha.png", "png", saved(picture(17, 9, 2), ".png")});
    // Cast to 16 bits per sample and tagged RGB16, so the PNG saver gets 16-bit samples.
    seeds.push_back(
        {"sixteen.png", "png",
         saved(picture(12, 12, 3)
                   .cast(VIPS_FORMAT_USHORT)
                   .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16)),
               ".png")});
    seeds.push_back({"animated.gif", "gif", saved(animated(16, 12, 3), ".gif")});
    {
        vips::VImage pages = picture(24, 36, 3);
        // A 24 by 36 picture cut into 12-row pages becomes a three-page TIFF.
        pages.set("page-height", 12);
        seeds.push_back({"pages.tif", "tif", saved(pages, ".tif")});
    }
    seeds.push_back(
        {"grey.tif", "tif",
         saved(picture(20, 10, 1), ".tif",
               vips::VImage::option()->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE))});
    seeds.push_back(
        {"lossless.webp", "webp",
         saved(picture(16, 16, 4), ".webp", vips::VImage::option()->set("lossless", true))});
    seeds.push_back({"animated.webp", "webp", saved(animated(10, 10, 2), ".webp")});
    seeds.push_back({"image.heic", "heic", saved(picture(16, 16, 3), ".heic")});
    seeds.push_back({"image.jp2", "jp2", saved(picture(16, 16, 3), ".jp2")});
    seeds.push_back({"image.ppm", "ppm", saved(picture(8, 6, 3), ".ppm")});
    // The picture is cast to float before the Radiance save.
    seeds.push_back({"image.hdr", "hdr", saved(picture(8, 6, 3).cast(VIPS_FORMAT_FLOAT), ".hdr")});
    // Each format's name serves as both the seed's file name and its selector. A saver this
    // libvips lacks just leaves that seed empty.
    for (const char* format : {"bmp", "ico", "psd", "tga", "sgi"}) {
        const std::string suffix = std::string(".") + format;
        seeds.push_back({format, format, saved(picture(16, 16, 3), suffix.c_str())});
    }
    seeds.push_back({"family.icns", "icns", icnsFamily()});
    seeds.push_back({"paint.pntg", "pntg", macPaint()});
    seeds.push_back({"bits.xbm", "xbm", xbm()});
    // A TIFF named as a camera file: libraw reads TIFF-based raw formats.
    seeds.push_back({"tiff-named.dng", "dng", saved(picture(16, 16, 3), ".tif")});
    seeds.push_back({"unnamed-png.img", "img", saved(picture(10, 10, 3), ".png")});
    seeds.push_back({"unnamed-gif.img", "img", saved(animated(6, 6, 2), ".gif")});

    // index only advances for seeds that also become image_page inputs, so the option sets cycle
    // over those in order.
    int index = 0;
    for (const Seed& seed : seeds) {
        if (seed.bytes.isEmpty())
            continue; // this libvips has no saver for it
        const QByteArray input = withSelector(seed.extension, seed.bytes);
        put(QStringLiteral("image_reader"), QString::fromLatin1(seed.name), input);
        // 8 << 10 is 8192 bytes. Only images below that are also paired with page options.
        if (input.size() < 8 << 10) {
            // There are five option blocks, so the sixth small seed takes the first again.
            const QByteArray& options = kPageOptions[index++ % std::size(kPageOptions)];
            put(QStringLiteral("image_page"), QString::fromLatin1(seed.name), options + input);
        }
    }
}

// ------------------------------------------------------------------------------------ PDFs

constexpr char kMergeSeparator[] = "%%FOLIVO-NEXT%%";

// Uncompressed and without object streams, so the fuzzer sees the objects as text.
QByteArray pdfBytes(QPDF& pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // A static ID keeps the written bytes the same from run to run.
    writer.setStaticID(true);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setStreamDataMode(qpdf_s_uncompress);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      qsizetype(buffer->getSize()));
}

QByteArray finish(NavigationPdf& nav, const std::function<void(QPDF&)>& extra = {})
{
    // QDir::tempPath follows TMPDIR, which initialise points into the private folder.
    const QString scratch = QDir::tempPath() + QStringLiteral("/folivo-seed.pdf");
    nav.write(scratch);
    QPDF pdf;
    pdf.processFile(QFile::encodeName(scratch).constData());
    QFile::remove(scratch);
    // extra may change the parsed document before it is written out again as uncompressed text.
    if (extra)
        extra(pdf);
    return pdfBytes(pdf);
}

void addXmp(QPDF& pdf)
{
    // The packet and the Info dictionary below hold old titles, authors, keywords and tools, so
    // the metadata step has existing values to replace in both places.
    const std::string packet =
        "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:format>application/pdf</dc:format>"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li></rdf:Alt></dc:title>"
        "<dc:creator><rdf:Seq><rdf:li>Someone</rdf:li></rdf:Seq></dc:creator>"
        "<dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag></dc:subject>"
        "</rdf:Description>"
        "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
        "<pdf:Keywords>old</pdf:Keywords><pdf:Producer>Other</pdf:Producer></rdf:Description>"
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
        "<xmp:CreatorTool>Tool</xmp:CreatorTool></rdf:Description>"
        "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, packet);
    // The packet becomes a stream typed /Metadata with subtype /XML and is hung from the
    // catalogue.
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", stream);
    QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    info.replaceKey("/Title", QPDFObjectHandle::newString("Old title"));
    pdf.getTrailer().replaceKey("/Info", info);
}

void addStructureAndInheritance(QPDF& pdf)
{
    QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    tree.replaceKey("/Type", QPDFObjectHandle::newName("/StructTreeRoot"));
    // An empty structure tree root.
    pdf.getRoot().replaceKey("/StructTreeRoot", tree);
    QPDFObjectHandle pages = pdf.getRoot().getKey("/Pages");
    // The rotation sits on the page tree root, so pages inherit it rather than carry their own.
    pages.replaceKey("/Rotate", QPDFObjectHandle::newInteger(270));
}

std::vector<std::pair<QString, QByteArray>> pdfSeeds()
{
    std::vector<std::pair<QString, QByteArray>> seeds;
    {
        NavigationPdf nav(1);
        // Each seed's name becomes a file name: with .pdf for finishing_apply, and joined in pairs
        // for finishing_merge.
        seeds.emplace_back(QStringLiteral("one-page"), finish(nav));
    }
    {
        NavigationPdf nav(4);
        nav.setNamesPerLeaf(2);
        nav.addName("alpha", 0);
        nav.addName("beta", 1, test::NameValue::Array);
        nav.addName("gamma", 2, test::NameValue::IndirectArray);
        nav.addName("delta", 3);
        nav.addOldStyleName("old", 2);
        nav.setOutline({OutlineItem("Chapter", test::toPage(0),
                                    {OutlineItem("Named", test::toName("beta")),
                                     OutlineItem("Old", Target{Target::OldName, 0, "old"})}),
                        OutlineItem("Action", Target{Target::ActionName, 0, "gamma"}, {}, true),
                        OutlineItem("Web", Target{Target::UriAction, 0, {}}),
                        OutlineItem("Nowhere", Target{})});
        nav.addLink(0, test::toPage(3));
        nav.addLink(1, test::toName("delta"));
        nav.addLink(2, Target{Target::ActionName, 0, "alpha"});
        nav.addLink(3, Target{Target::ActionPage, 2, {}});
        seeds.emplace_back(QStringLiteral("navigation"), finish(nav));
    }
    {
        NavigationPdf nav(2);
        nav.setOutline({OutlineItem("Only", test::toPage(1))}, false);
        seeds.emplace_back(QStringLiteral("metadata"), finish(nav, addXmp));
    }
    {
        NavigationPdf nav(3);
        nav.setOutline({OutlineItem("A", test::toPage(0)), OutlineItem("B", test::toPage(2))});
        seeds.emplace_back(QStringLiteral("structure-inherited-rotate"),
                           finish(nav, addStructureAndInheritance));
    }
    {
        // An encrypted document that opens without a password.
        NavigationPdf nav(1);
        const QByteArray plain = finish(nav);
        QPDF pdf;
        pdf.processMemoryFile("plain", plain.constData(), size_t(plain.size()));
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // Static ID and AES IV keep the encrypted bytes the same every run.
        writer.setStaticID(true);
        writer.setStaticAesIV(true);
        // An empty user password lets it open without one. There is an owner password, every
        // permission is granted and the metadata is encrypted too.
        writer.setR6EncryptionParameters("", "owner", true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        seeds.emplace_back(QStringLiteral("encrypted"),
                           QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                                      qsizetype(buffer->getSize())));
    }
    return seeds;
}

// A flat page tree of many empty pages, written by hand: too large to keep in the
// repository, made here instead. The finishing job once took minutes on it (fuzz/README.md).
QByteArray manyPages(int count)
{
    // Object 1 is the catalogue, object 2 the one /Pages node, and objects 3 to count + 2 the
    // pages, all kids of object 2.
    std::vector<std::string> objects;
    std::string kids;
    // count 2 gives kids "3 0 R 4 0 R ".
    for (int i = 0; i < count; ++i)
        kids += std::to_string(i + 3) + " 0 R ";
    objects.push_back("<</Type/Catalog/Pages 2 0 R>>");
    // The MediaBox on the parent is inherited by every page.
    objects.push_back("<</Type/Pages/Count " + std::to_string(count) +
                      "/MediaBox[0 0 10 10]/Kids[" + kids + "]>>");
    for (int i = 0; i < count; ++i)
        objects.push_back("<</Type/Page/Parent 2 0 R>>");
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each object's starting byte is recorded for the cross-reference table.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj" + objects[i] + "endobj\n";
    }
    const size_t xref = out.size();
    // The table starts at object 0, the head of the free list, so it holds objects.size() + 1
    // entries.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char entry[32];
    for (const size_t offset : offsets) {
        // Each entry is exactly 20 bytes: ten offset digits, a space, five generation digits, a
        // space, the flag and a space with the newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    // startxref gives the byte offset of the xref keyword, taken before the table was written.
    out += "trailer<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return QByteArray::fromStdString(out);
}

void finishingSeeds(const std::vector<std::pair<QString, QByteArray>>& pdfs)
{
    // Kept as regression inputs: 9000 pages for the apply target, and two 3000-page documents
    // around the separator for the merge target.
    put(QStringLiteral("finishing_apply"), QStringLiteral("regression-9000-pages.pdf"),
        manyPages(9000));
    const QByteArray many = manyPages(3000);
    put(QStringLiteral("finishing_merge"), QStringLiteral("regression-3000-pages-twice"),
        many + kMergeSeparator + many);

    for (const auto& [name, bytes] : pdfs)
        put(QStringLiteral("finishing_apply"), name + QStringLiteral(".pdf"), bytes);
    // Each document is paired with the next and the last with the first, so the five documents of
    // pdfSeeds give five pairs.
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const auto& [nameA, a] = pdfs[i];
        const auto& [nameB, b] = pdfs[(i + 1) % pdfs.size()];
        put(QStringLiteral("finishing_merge"), nameA + QStringLiteral("+") + nameB,
            a + kMergeSeparator + b);
    }
}

// -------------------------------------------------------------------------------- settings

// What the window writes, through the same code, for a few sets of controls.
void settingsSeeds()
{
    // The settings file lies under XDG_CONFIG_HOME, which initialise pointed into the private
    // folder.
    const QString path = QSettings().fileName();
    const auto writeWith = [&](const QString& name, const QVariantMap& values) {
        // Removing the file before keeps the previous set's values out of this seed. Removing it
        // after leaves nothing for the next one.
        QFile::remove(path);
        ControlStateRecord controls;
        for (auto it = values.begin(); it != values.end(); ++it)
            controls.setValue(it.key(), it.value());
        // Saving through OptionSettings writes the file the window's own code would write for
        // these controls.
        OptionSettings().save(controls);
        put(QStringLiteral("settings_load"), name, readAll(path));
        QFile::remove(path);
    };
    // A control record with no values set.
    writeWith(QStringLiteral("initial.conf"), {});
    writeWith(
        QStringLiteral("typed-zoom.conf"),
        {{QString::fromLatin1(keys::Magnification), -1},
         {QString::fromLatin1(keys::Zoom), 250},
         {QString::fromLatin1(keys::JPEGQuality), 0.4},
         {QString::fromLatin1(keys::ColorSpaceModel), 2},
         {QString::fromLatin1(keys::MetadataTitle), QStringLiteral("T\u00eftle, \"quoted\"")},
         {QString::fromLatin1(keys::TempControlState),
          QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x")}}}});
    writeWith(QStringLiteral("page-setup.conf"),
              {{QString::fromLatin1(keys::ImagePageSizeOption), 1},
               {QString::fromLatin1(keys::PageWidth), 595.0},
               {QString::fromLatin1(keys::PageHeight), 842.0},
               {QString::fromLatin1(keys::LeftMargin), 28.5},
               {QString::fromLatin1(keys::InitialPage), 3},
               {QString::fromLatin1(keys::DestinationURL), QStringLiteral("/home/someone/PDF")}});
    // Written by hand: values as text, out of range, and Qt's serialised forms.
    put(QStringLiteral("settings_load"), QStringLiteral("by-hand.conf"),
        QByteArray(
            "[General]\nJPEGQuality=1.5\nColorSpaceModel=cmyk\nMagnification=7\n"
            "Zoom=@Variant(\\0\\0\\0\\x6\\x40\\x59\\0\\0\\0\\0\\0\\0)\n"
            "InitialPage=1e3\nHideViewerToolbar=maybe\nkCGPDFContextTitle=@ByteArray(abc)\n"
            "PageWidth=@Size(10 20)\nTempControlState=@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)\n"));
}

// ------------------------------------------------------------------------------- presets

// Preset files the panel's code writes, from none to several presets, then one by hand.
void presetSeeds()
{
    // The file is read back after each step, so each kept seed is the file as it stood at that
    // moment.
    const PageSizePresetFile file;
    const auto keep = [&](const char* name) {
        put(QStringLiteral("page_size_presets"), QString::fromLatin1(name), readAll(file.path()));
    };
    // Starting without a file makes the first kept seed hold one preset only.
    QFile::remove(file.path());
    const auto save = [&](const QString& name, const PageSizePresetEntry& entry) {
        // A failed save stops the program with status 1 and prints the reason.
        if (const Result saved = file.save(name, entry); !saved) {
            std::fprintf(stderr, "cannot save a preset: %s\n", qPrintable(saved.message()));
            std::exit(1);
        }
    };
    save(QStringLiteral("Photo 10x15"),
         {UnitCentimetres, {"10", "15", "0.5", "0.5", "0.5", "0.5"}});
    keep("one.plist");
    save(QStringLiteral("Letter Wide"),
         presetEntryFromShownFields(UnitInches, {"11", "8.5", "1", "1", "1", "1.25"},
                                    PageOrientation::Landscape));
    // The name and fields carry characters XML must escape, an empty field, blanks around a number
    // and values that are no numbers.
    save(QStringLiteral("Fotos 10\u00d715 & <Gr\u00fcn> \"neu\""),
         {UnitPoints, {"283.46", "425.20", "", " 7 ", "a&b", "<1>"}});
    save(QStringLiteral("Poster"), {UnitMillimetres, {"594", "841", "10", "10", "10", "10"}});
    keep("four.plist");
    // Removing the preset saved first must succeed, or the program stops.
    if (!file.remove(QStringLiteral("Photo 10x15")))
        std::exit(1);
    keep("three-after-removal.plist");
    // The remaining presets are removed one by one, so the next seed is the file after its last
    // removal.
    for (const PageSizePreset& preset : file.load())
        (void)file.remove(preset.name);
    keep("none.plist");
    // No preset file is left in the private folder afterwards.
    QFile::remove(file.path());

    // By hand: positions out of order, missing and negative, a title in the user's language
    // of this build, values of the wrong types and entries that are no dictionaries.
    put(QStringLiteral("page_size_presets"), QStringLiteral("by-hand.plist"),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                   "<plist version=\"1.0\">\n<dict>\n"
                   "<key>Second</key><dict><key>InputType</key><string>Points</string>"
                   "<key>Width</key><string>612</string><key>Height</key><string>792</string>"
                   "<key>Left</key><string>0</string><key>Top</key><string>0</string>"
                   "<key>Right</key><string>0</string><key>Bottom</key><string>0</string>"
                   "<key>PresetIndex</key><integer>1</integer></dict>\n"
                   "<key>First</key><dict><key>InputType</key><string>") +
            qtTrId("PageSizeUnitMillimeters").toUtf8() +
            QByteArray("</string><key>Width</key><string>100</string>"
                       "<key>Height</key><string>150</string><key>PresetIndex</key>"
                       "<integer>0</integer><key>Later</key><date>2001-01-01T00:00:00Z</date>"
                       "</dict>\n"
                       "<key>Unplaced</key><dict><key>InputType</key><string>Inches</string>"
                       "<key>Width</key><string>4</string><key>Height</key><string>6</string>"
                       "</dict>\n"
                       "<key>Negative</key><dict><key>InputType</key><string>Centimeters</string>"
                       "<key>PresetIndex</key><integer>-3</integer></dict>\n"
                       "<key>Text index</key><dict><key>InputType</key><string>Points</string>"
                       "<key>PresetIndex</key><string>2</string></dict>\n"
                       "<key>Real width</key><dict><key>InputType</key><string>Points</string>"
                       "<key>Width</key><real>1.5</real></dict>\n"
                       "<key>Array</key><array><string>x</string><data>AAEC</data></array>\n"
                       "<key>True</key><true/>\n"
                       "<key>A4</key><dict><key>InputType</key><string>Millimeters</string>"
                       "<key>PresetIndex</key><integer>9</integer></dict>\n"
                       "</dict>\n</plist>\n"));
}

// -------------------------------------------------------------------------------- corpus

// The selector for a corpus image's extension, mapped to the one the target knows.
const char* extensionForCorpus(const QString& suffix)
{
    static const std::pair<const char*, const char*> aliases[] = {
        {"jpeg", "jpg"}, {"tiff", "tif"}, {"j2k", "jp2"}, {"rgb", "sgi"}, {"bw", "sgi"}};
    // Suffixes compare in lower case. Aliases map spellings the table lacks, then table names map
    // to themselves, and anything else becomes "img" so only the content decides.
    const QByteArray lower = suffix.toLower().toLatin1();
    for (const auto& [from, to] : aliases) {
        if (lower == from)
            return to;
    }
    for (const std::string_view known : fuzz::imageExtensions()) {
        if (lower == QByteArray(known.data(), qsizetype(known.size())))
            return known.data();
    }
    return "img";
}

void corpusSeeds(const QString& corpus)
{
    const QDir images(corpus + QStringLiteral("/images"));
    int index = 0;
    // Name order puts the same option sets on the same files every run.
    for (const QFileInfo& file : images.entryInfoList(QDir::Files, QDir::Name)) {
        const QByteArray bytes = readAll(file.filePath());
        const QByteArray input = withSelector(extensionForCorpus(file.suffix()), bytes);
        put(QStringLiteral("image_reader"), QStringLiteral("corpus-") + file.fileName(), input);
        // 64 << 10 is 65536 bytes, a looser bound than the 8192 bytes used for the made seeds.
        if (input.size() <= 64 << 10) {
            const QByteArray& options = kPageOptions[index++ % std::size(kPageOptions)];
            put(QStringLiteral("image_page"), QStringLiteral("corpus-") + file.fileName(),
                options + input);
        }
    }
    const QDir pdfs(corpus + QStringLiteral("/pdfs"));
    QFileInfoList files = pdfs.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        put(QStringLiteral("finishing_apply"), QStringLiteral("corpus-") + file.fileName(),
            readAll(file.filePath()));
    // Neighbours in name order, each file once as the first of a pair.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QFileInfo& a = files[i];
        // With a single file, that file is paired with itself.
        const QFileInfo& b = files[(i + 1) % files.size()];
        const QByteArray pair = readAll(a.filePath()) + kMergeSeparator + readAll(b.filePath());
        // Pairs larger than 1 << 20 bytes, 1 MiB, are left out.
        if (pair.size() <= 1 << 20)
            put(QStringLiteral("finishing_merge"),
                QStringLiteral("corpus-") + a.completeBaseName() + QLatin1Char('+') +
                    b.completeBaseName(),
                pair);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // initialise comes before everything else, so settings and temporary files made for the seeds
    // land in the private folder.
    fuzz::initialise(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [CORPUS_DIR]\n", argv[0]);
        return 64;
    }
    g_out = QFile::decodeName(argv[1]);
    // The output folder is emptied first, so no seed of an earlier run remains.
    QDir(g_out).removeRecursively();
    if (!QDir().mkpath(g_out)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    imageSeeds();
    finishingSeeds(pdfSeeds());
    settingsSeeds();
    presetSeeds();
    // The corpus is taken from the argument first, then from FOLIVO_CORPUS_DIR, then from the
    // tests' data folder in the source tree.
    QString corpus =
        argc == 3 ? QFile::decodeName(argv[2]) : qEnvironmentVariable("FOLIVO_CORPUS_DIR");
    if (corpus.isEmpty())
        corpus = QStringLiteral(FOLIVO_SOURCE_DIR "/tests/data");
    int fromCorpus = 0;
    // A folder only counts as a corpus when it holds PROVENANCE.md.
    if (QFileInfo::exists(corpus + QStringLiteral("/PROVENANCE.md"))) {
        const int before = g_written;
        corpusSeeds(corpus);
        fromCorpus = g_written - before;
    } else {
        std::fprintf(stderr,
                     "no corpus at %s (FOLIVO_CORPUS_DIR); seeds from Folivo's own "
                     "fixtures only\n",
                     qPrintable(QDir::cleanPath(corpus)));
    }
    std::printf("%d seeds written to %s (%d from the corpus)\n", g_written, argv[1], fromCorpus);
    return 0;
}
