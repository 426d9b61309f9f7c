#pragma once

// The input format of the image targets: the first byte picks the file's name extension,
// the rest is the file. Folivo chooses decoders by name as well as by content (camera raw
// files, icon families, MacPaint and fax images, the WebP fallback), so the name is part of
// what the fuzzer varies.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace folivo::fuzz {

// The extensions the first byte selects, modulo their number. "img" is a name no table
// knows, so only the content decides.
std::span<const std::string_view> imageExtensions();

struct ImageInput {
    QString extension;
    QByteArray content;
};

// None for an empty input.
std::optional<ImageInput> splitImageInput(const std::uint8_t* data, std::size_t size);

// The selector byte for an extension (for the seed generator); none for an unknown one.
std::optional<std::uint8_t> selectorFor(std::string_view extension);

// Decoding is skipped for larger images, as libvips' fuzzers skip them: their cost is the
// decoder's, not Folivo's. Headers are still read whatever the size.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 20;
// Decoding one frame of an animation decodes all of them.
inline constexpr std::int64_t kMaxDecodedPixelsPerFile = std::int64_t(1) << 23;
// Pages, frames or sizes of one file that a target visits.
inline constexpr int kMaxRepresentations = 8;

// True when each of the first kMaxRepresentations representations Folivo would decode from the file
// is small enough for the budget above: read through Folivo's own reader (headers only) and, for a
// WebP file the reader refuses, through libwebp's header parser as the fallback would. With
// allRepresentations set, a file with more than kMaxRepresentations of them is too large as
// well (for entry points that visit every one).
bool smallEnoughToDecode(const QString& path, bool allRepresentations = false);

} // namespace folivo::fuzz
