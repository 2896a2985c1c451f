#pragma once

// Every setting the program keeps between runs, by its key in the settings file.
namespace keys {

// Always kept.
inline constexpr const char *kWindowGeometry = "window/geometry";
inline constexpr const char *kPreviewGeometry = "preview/geometry";
inline constexpr const char *kPreviewColours = "preview/colours";
inline constexpr const char *kPreset = "output/preset";
inline constexpr const char *kPerLine = "output/perLine";
// The four format texts as they stand, which a preset filled or the user typed.
inline constexpr const char *kHeader = "output/header";
inline constexpr const char *kFormat = "output/format";
inline constexpr const char *kDelimiter = "output/delimiter";
inline constexpr const char *kFooter = "output/footer";
inline constexpr const char *kImportFit = "import/fit";
inline constexpr const char *kImportRotation = "import/rotate";
inline constexpr const char *kImportFlip = "import/flip";
inline constexpr const char *kImportTone = "import/tone";
inline constexpr const char *kImportThreshold = "import/threshold";
inline constexpr const char *kImportAuto = "import/autoThreshold";
inline constexpr const char *kImportDither = "import/dither";
inline constexpr const char *kImportInvert = "import/invert";
inline constexpr const char *kImportBrightness = "import/brightness";
inline constexpr const char *kImportContrast = "import/contrast";
// The gamma in hundredths: 100 is 1.00.
inline constexpr const char *kImportGamma = "import/gamma";
// "Handshake with the PIC": a choice for the firmware the user has, not for one run.
inline constexpr const char *kHandshake = "link/handshake";
// The folder each file dialog's caller chose its last file in.
inline constexpr const char *kLoadFolder = "folders/load";
inline constexpr const char *kSaveFolder = "folders/save";
inline constexpr const char *kOutputFolder = "folders/outputSave";
inline constexpr const char *kTransmitFolder = "folders/transmitFile";
inline constexpr const char *kImportFolder = "folders/import";
// Read just before the PNG dialog opens, so that it starts in the folder of the last chosen path.
inline constexpr const char *kPreviewFolder = "folders/previewPng";
inline constexpr const char *kFontFileFolder = "folders/fontFile";
inline constexpr const char *kFontTableFolder = "folders/fontTableSave";
// The Font Table's window and choices (its byte matrix follows the main window's).
inline constexpr const char *kFontTableGeometry = "fontTable/geometry";
inline constexpr const char *kFontTableFamily = "fontTable/family";
inline constexpr const char *kFontTableStyle = "fontTable/style";
inline constexpr const char *kFontTableFile = "fontTable/file";
inline constexpr const char *kFontTableSize = "fontTable/size";
inline constexpr const char *kFontTableRanges = "fontTable/ranges";
inline constexpr const char *kFontTableByText = "fontTable/charactersOfText";
inline constexpr const char *kFontTableText = "fontTable/text";
inline constexpr const char *kFontTableProportional = "fontTable/proportional";
inline constexpr const char *kFontTableFixedWidth = "fontTable/fixedWidth";
inline constexpr const char *kFontTableHeight = "fontTable/glyphHeight";
inline constexpr const char *kFontTableBaseline = "fontTable/baseline";
inline constexpr const char *kFontTablePreset = "fontTable/preset";
inline constexpr const char *kFontTablePerLine = "fontTable/perLine";
inline constexpr const char *kFontTableName = "fontTable/tableName";
inline constexpr const char *kFontTableSample = "fontTable/sample";

// "Start With My Last Settings", and the settings it brings back (kept only while it is
// ticked).
inline constexpr const char *kStartWithLast = "start/withLastSettings";
inline constexpr const char *kLastGroup = "last";
inline constexpr const char *kLastLcdSize = "last/lcdSize";
inline constexpr const char *kLastByteMatrix = "last/byteMatrix";
inline constexpr const char *kLastSwapBits = "last/swapBits";
inline constexpr const char *kLastHeader = "last/header";
inline constexpr const char *kLastFormat = "last/format";
inline constexpr const char *kLastDelimiter = "last/delimiter";
inline constexpr const char *kLastFooter = "last/footer";
inline constexpr const char *kLastPictureName = "last/pictureName";
inline constexpr const char *kLastWaitChar = "last/waitChar";
inline constexpr const char *kLastPicBuffer = "last/picBuffer";
inline constexpr const char *kLastPicDelay = "last/picDelay";
// Kept as text, and ignored on reading when it is not a delay the sender can use.
inline constexpr const char *kLastTransmitDelay = "last/transmitDelay";
// A number; only 1 and 2 are in the range asked for when reading.
inline constexpr const char *kLastPort = "last/port";
// Holds the text settingsText() builds from a baud rate, so it is found again only while that rate
// is in kBaudRates.
inline constexpr const char *kLastPortSettings = "last/portSettings";

} // namespace keys
