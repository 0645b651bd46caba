#include "printing/XlsWriter.h"

#include "data/Dataset.h"
#include "data/Error.h"
#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// ---- Little-endian encoding -------------------------------------------------------------

void Put8(QByteArray& out, quint8 value) { out.append(static_cast<char>(value)); }

void Put16(QByteArray& out, quint16 value) {
  Put8(out, value & 0xFF);
  Put8(out, value >> 8);
}

void Put32(QByteArray& out, quint32 value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutDouble(QByteArray& out, double value) {
  quint64 bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  Put32(out, static_cast<quint32>(bits));
  Put32(out, static_cast<quint32>(bits >> 32));
}

void Patch32(QByteArray& out, qsizetype at, quint32 value) {
  QByteArray bytes;
  Put32(bytes, value);
  out.replace(at, 4, bytes);
}

// ---- BIFF8 records --------------------------------------------------------------------------

enum Record : quint16 {
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFont = 0x0031,
  kContinue = 0x003C,
  kWindow1 = 0x003D,
  kCodePage = 0x0042,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kExtSst = 0x00FF,
  kXf = 0x00E0,
  kDimensions = 0x0200,
  kNumber = 0x0203,
  kWindow2 = 0x023E,
  kStyle = 0x0293,
  kBof = 0x0809,
};

// The most data one record carries; longer data continues in CONTINUE records.
constexpr int kMaxRecordData = 8224;

void PutRecord(QByteArray& out, quint16 type, const QByteArray& data) {
  Put16(out, type);
  Put16(out, static_cast<quint16>(data.size()));
  out.append(data);
}

// Texts are stored with one byte a character when every character fits (Latin-1), else as
// UTF-16; the flag byte before the characters says which.
bool NeedsWideCharacters(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void PutCharacters(QByteArray& out, QStringView text, bool wide) {
  for (QChar c : text) {
    if (wide)
      Put16(out, c.unicode());
    else
      Put8(out, static_cast<quint8>(c.unicode()));
  }
}

// A sheet name or font name: one-byte length, flags, characters.
void PutShortString(QByteArray& out, const QString& text) {
  const bool wide = NeedsWideCharacters(text);
  Put8(out, static_cast<quint8>(text.size()));
  Put8(out, wide ? 1 : 0);
  PutCharacters(out, text, wide);
}

QByteArray Bof(quint16 substreamType) {
  QByteArray data;
  Put16(data, 0x0600);  // BIFF8
  Put16(data, substreamType);
  Put16(data, 0x0DBB);  // build
  Put16(data, 0x07CC);  // year
  Put32(data, 0);       // file history
  Put32(data, 0x0006);  // lowest version that reads the file: BIFF8
  return data;
}

QByteArray Word(quint16 value) {
  QByteArray data;
  Put16(data, value);
  return data;
}

// The cell formats: the fifteen style formats and the plain cell format that every workbook
// has, then one per kind of number. Number formats 2, 14 and 22 are built in ("0.00", the
// workstation's short date, and short date with hours and minutes), so the file needs no
// FORMAT records and dates show in the reader's own date order.
constexpr quint16 kGeneralXf = 15;
constexpr quint16 kMoneyXf = 16;
constexpr quint16 kDateXf = 17;
constexpr quint16 kDateTimeXf = 18;
constexpr quint16 kCellXfFormats[] = {0, 2, 14, 22};

QByteArray Xf(quint16 numberFormat, bool style) {
  QByteArray data;
  Put16(data, 0);  // font
  Put16(data, numberFormat);
  Put16(data, style ? 0xFFF5 : 0x0001);                  // locked; a style has no parent
  Put8(data, 0x20);                                      // bottom aligned
  Put8(data, 0);                                         // no rotation
  Put8(data, 0);                                         // no indent
  Put8(data, style ? 0xF4 : (numberFormat ? 0x04 : 0));  // attributes of its own
  Put32(data, 0);                                        // no borders
  Put32(data, 0);
  Put16(data, 0x20C0);  // default pattern colours
  return data;
}

QByteArray Font() {
  QByteArray data;
  Put16(data, 200);  // 10 points
  Put16(data, 0);
  Put16(data, 0x7FFF);  // window text colour
  Put16(data, 400);     // normal weight
  Put16(data, 0);
  Put8(data, 0);
  Put8(data, 0);
  Put8(data, 0);
  Put8(data, 0);
  PutShortString(data, QStringLiteral("Arial"));
  return data;
}

// The shared string table: one SST record and as many CONTINUE records as the texts need. A
// text's length and flag never part from its first character; where its characters run into
// a CONTINUE record, that record starts with the flag byte again. Every eighth (or more)
// text's position goes into the EXTSST index that readers use to find texts quickly.
class SharedStringTable {
 public:
  SharedStringTable(QByteArray& stream, quint32 uses, const QStringList& strings)
      : stream_(stream), perBucket_(std::max<quint32>(8, (strings.size() + 127) / 128)) {
    Put32(data_, uses);
    Put32(data_, static_cast<quint32>(strings.size()));
    for (int i = 0; i < strings.size(); ++i) Add(strings[i], i % perBucket_ == 0);
    Flush();
    QByteArray index;
    Put16(index, static_cast<quint16>(perBucket_));
    index.append(buckets_);
    PutRecord(stream_, kExtSst, index);
  }

 private:
  void Add(const QString& text, bool startsBucket) {
    const bool wide = NeedsWideCharacters(text);
    const int charSize = wide ? 2 : 1;
    if (Room() < 3 + charSize) Flush();
    if (startsBucket) {
      const int inRecord = 4 + static_cast<int>(data_.size());
      Put32(buckets_, static_cast<quint32>(stream_.size() + inRecord));
      Put16(buckets_, static_cast<quint16>(inRecord));
      Put16(buckets_, 0);
    }
    Put16(data_, static_cast<quint16>(text.size()));
    Put8(data_, wide ? 1 : 0);
    qsizetype done = 0;
    while (done < text.size()) {
      const qsizetype fit = std::min<qsizetype>(Room() / charSize, text.size() - done);
      if (fit == 0) {
        Flush();
        Put8(data_, wide ? 1 : 0);
        continue;
      }
      PutCharacters(data_, QStringView(text).mid(done, fit), wide);
      done += fit;
    }
  }

  int Room() const { return kMaxRecordData - static_cast<int>(data_.size()); }

  void Flush() {
    PutRecord(stream_, type_, data_);
    data_.clear();
    type_ = kContinue;
  }

  QByteArray& stream_;
  const quint32 perBucket_;
  QByteArray data_;
  QByteArray buckets_;
  quint16 type_ = kSst;
};

// ---- Values -----------------------------------------------------------------------------

// Days since 30 December 1899, the fraction the time of day; none before 1 March 1900, where
// the format's count of days is off by one.
std::optional<double> DateSerial(const QDateTime& moment) {
  static const QDate epoch(1899, 12, 30);
  if (!moment.isValid() || moment.date() < QDate(1900, 3, 1)) return std::nullopt;
  return static_cast<double>(epoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray CellHead(int row, int column, quint16 xf) {
  QByteArray data;
  Put16(data, static_cast<quint16>(row));
  Put16(data, static_cast<quint16>(column));
  Put16(data, xf);
  return data;
}

void PutNumberCell(QByteArray& out, int row, int column, double value, quint16 xf) {
  QByteArray data = CellHead(row, column, xf);
  PutDouble(data, value);
  PutRecord(out, kNumber, data);
}

QDateTime AsDateTime(const QVariant& value) {
  if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
  return value.toDateTime();
}

// ---- Compound document ------------------------------------------------------------------

constexpr int kSectorSize = 512;
constexpr int kFatEntriesPerSector = kSectorSize / 4;
constexpr int kHeaderFatSlots = 109;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
// Streams shorter than this would belong in the mini stream; the workbook is padded to it.
constexpr int kMiniStreamCutoff = 4096;

int SectorsFor(qsizetype bytes) { return static_cast<int>((bytes + kSectorSize - 1) / kSectorSize); }

QByteArray DirectoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
  QByteArray entry;
  for (QChar c : name) Put16(entry, c.unicode());
  entry.append(64 - entry.size(), '\0');
  Put16(entry, static_cast<quint16>((name.size() + 1) * 2));
  Put8(entry, type);
  Put8(entry, 1);  // black in the red-black tree
  Put32(entry, kNoEntry);
  Put32(entry, kNoEntry);
  Put32(entry, child);
  entry.append(16 + 4 + 8 + 8, '\0');  // class id, state, creation and change times
  Put32(entry, start);
  Put32(entry, size);
  Put32(entry, 0);
  return entry;
}

QByteArray EmptyDirectoryEntry() {
  QByteArray entry(128, '\0');
  Patch32(entry, 68, kNoEntry);
  Patch32(entry, 72, kNoEntry);
  Patch32(entry, 76, kNoEntry);
  return entry;
}

// The workbook stream as the one stream of a compound document: header, the stream's
// sectors, one directory sector (root and "Workbook"), the allocation table and, past 109
// table sectors, the sectors that list the further table sectors.
QByteArray CompoundDocument(QByteArray workbook) {
  if (workbook.size() < kMiniStreamCutoff) workbook.append(kMiniStreamCutoff - workbook.size(), '\0');
  const int streamSectors = SectorsFor(workbook.size());
  const int directorySector = streamSectors;
  int fatSectors = 0;
  int difatSectors = 0;
  for (;;) {
    const int total = streamSectors + 1 + fatSectors + difatSectors;
    const int neededFat = (total + kFatEntriesPerSector - 1) / kFatEntriesPerSector;
    const int neededDifat = neededFat > kHeaderFatSlots
                                ? (neededFat - kHeaderFatSlots + kFatEntriesPerSector - 2) / (kFatEntriesPerSector - 1)
                                : 0;
    if (neededFat == fatSectors && neededDifat == difatSectors) break;
    fatSectors = neededFat;
    difatSectors = neededDifat;
  }
  const int firstFat = directorySector + 1;
  const int firstDifat = firstFat + fatSectors;

  QByteArray header;
  header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.append(16, '\0');  // class id
  Put16(header, 0x003E);    // minor version
  Put16(header, 0x0003);    // major version 3: 512-byte sectors
  Put16(header, 0xFFFE);    // little-endian
  Put16(header, 9);         // sector size 2^9
  Put16(header, 6);         // mini sector size 2^6
  header.append(6, '\0');
  Put32(header, 0);  // directory sectors (always 0 in version 3)
  Put32(header, static_cast<quint32>(fatSectors));
  Put32(header, static_cast<quint32>(directorySector));
  Put32(header, 0);  // transactions
  Put32(header, kMiniStreamCutoff);
  Put32(header, kEndOfChain);  // no mini allocation table
  Put32(header, 0);
  Put32(header, difatSectors ? static_cast<quint32>(firstDifat) : kEndOfChain);
  Put32(header, static_cast<quint32>(difatSectors));
  for (int i = 0; i < kHeaderFatSlots; ++i)
    Put32(header, i < fatSectors ? static_cast<quint32>(firstFat + i) : kFreeSector);

  QByteArray file = header;
  file.append(workbook);
  file.append(streamSectors * kSectorSize - workbook.size(), '\0');

  QByteArray directory = DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
  directory.append(DirectoryEntry(QStringLiteral("Workbook"), 2, kNoEntry, 0, static_cast<quint32>(workbook.size())));
  while (directory.size() < kSectorSize) directory.append(EmptyDirectoryEntry());
  file.append(directory);

  QByteArray fat;
  for (int i = 0; i < streamSectors; ++i) Put32(fat, i + 1 < streamSectors ? static_cast<quint32>(i + 1) : kEndOfChain);
  Put32(fat, kEndOfChain);  // the directory
  for (int i = 0; i < fatSectors; ++i) Put32(fat, kFatSector);
  for (int i = 0; i < difatSectors; ++i) Put32(fat, kDifatSector);
  while (fat.size() < fatSectors * kSectorSize) Put32(fat, kFreeSector);
  file.append(fat);

  for (int d = 0; d < difatSectors; ++d) {
    QByteArray sector;
    for (int i = 0; i < kFatEntriesPerSector - 1; ++i) {
      const int fatIndex = kHeaderFatSlots + d * (kFatEntriesPerSector - 1) + i;
      Put32(sector, fatIndex < fatSectors ? static_cast<quint32>(firstFat + fatIndex) : kFreeSector);
    }
    Put32(sector, d + 1 < difatSectors ? static_cast<quint32>(firstDifat + d + 1) : kEndOfChain);
    file.append(sector);
  }
  return file;
}

}  // namespace

XlsWriter::XlsWriter(const QString& sheetName) : sheetName_(sheetName) {
  static const QRegularExpression forbidden(QStringLiteral("[:\\\\/?*\\[\\]]"));
  if (sheetName.isEmpty() || sheetName.size() > 31 || sheetName.contains(forbidden))
    throw AppError(QStringLiteral("'%1' is not a valid worksheet name").arg(sheetName));
}

quint32 XlsWriter::SharedString(const QString& text) {
  ++stringUses_;
  const auto found = stringIndex_.constFind(text);
  if (found != stringIndex_.constEnd()) return *found;
  const auto index = static_cast<quint32>(strings_.size());
  strings_.append(text);
  stringIndex_.insert(text, index);
  return index;
}

void XlsWriter::AddRow(const QVariantList& values) {
  if (rows_ >= kMaxRows)
    throw AppError(
        QStringLiteral("An Excel 97-2003 worksheet holds at most %1 rows; the data has more.").arg(kMaxRows));
  if (values.size() > kMaxColumns)
    throw AppError(QStringLiteral("An Excel 97-2003 worksheet holds at most %1 columns; the data has %2.")
                       .arg(kMaxColumns)
                       .arg(values.size()));
  for (int column = 0; column < values.size(); ++column) {
    const QVariant& value = values[column];
    if (value.typeId() == QMetaType::QString && value.toString().size() > kMaxTextLength)
      throw AppError(
          QStringLiteral("Row %1, column %2: a cell of an Excel 97-2003 worksheet holds at most %3 characters; "
                         "the text has %4.")
              .arg(rows_ + 1)
              .arg(column + 1)
              .arg(kMaxTextLength)
              .arg(value.toString().size()));
  }

  const int row = rows_;
  for (int column = 0; column < values.size(); ++column) {
    const QVariant& value = values[column];
    if (value.isNull()) continue;
    QString text;
    switch (value.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Double:
        if (std::isfinite(value.toDouble())) {
          PutNumberCell(cells_, row, column, value.toDouble(), kGeneralXf);
          continue;
        }
        text = value.toString();
        break;
      case QMetaType::QDate:
      case QMetaType::QDateTime: {
        const QDateTime moment = AsDateTime(value);
        if (const auto serial = DateSerial(moment)) {
          PutNumberCell(cells_, row, column, *serial, moment.time() == QTime(0, 0) ? kDateXf : kDateTimeXf);
          continue;
        }
        if (moment.isValid()) text = moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
      }
      default:
        if (value.metaType() == QMetaType::fromType<Money>()) {
          PutNumberCell(cells_, row, column, value.value<Money>().ToDouble(), kMoneyXf);
          continue;
        }
        text = value.toString();
    }
    if (text.isEmpty()) continue;
    QByteArray data = CellHead(row, column, kGeneralXf);
    Put32(data, SharedString(text));
    PutRecord(cells_, kLabelSst, data);
  }
  columns_ = std::max(columns_, static_cast<int>(values.size()));
  ++rows_;
}

QByteArray XlsWriter::Globals(qsizetype* sheetOffsetAt) const {
  QByteArray out;
  PutRecord(out, kBof, Bof(0x0005));
  PutRecord(out, kCodePage, Word(1200));  // texts are Unicode
  QByteArray window;
  for (quint16 v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}) Put16(window, v);
  PutRecord(out, kWindow1, window);
  PutRecord(out, kDateMode, Word(0));  // days counted from 1900
  // Font 4 does not exist in the format; four fonts cover the indexes 0 to 3 readers expect.
  for (int i = 0; i < 4; ++i) PutRecord(out, kFont, Font());
  for (int i = 0; i < 15; ++i) PutRecord(out, kXf, Xf(0, true));
  for (quint16 format : kCellXfFormats) PutRecord(out, kXf, Xf(format, false));
  PutRecord(out, kStyle, QByteArray("\x00\x80\x00\xFF", 4));  // the built-in "Normal" style
  QByteArray sheet;
  *sheetOffsetAt = out.size() + 4;
  Put32(sheet, 0);  // the sheet's position, known once the globals are complete
  Put8(sheet, 0);   // visible
  Put8(sheet, 0);   // worksheet
  PutShortString(sheet, sheetName_);
  PutRecord(out, kBoundSheet, sheet);
  SharedStringTable(out, stringUses_, strings_);
  PutRecord(out, kEof, {});
  return out;
}

QByteArray XlsWriter::Sheet() const {
  QByteArray out;
  PutRecord(out, kBof, Bof(0x0010));
  QByteArray dimensions;
  Put32(dimensions, 0);
  Put32(dimensions, static_cast<quint32>(rows_));
  Put16(dimensions, 0);
  Put16(dimensions, static_cast<quint16>(columns_));
  Put16(dimensions, 0);
  PutRecord(out, kDimensions, dimensions);
  out.append(cells_);
  QByteArray window;
  for (quint16 v : {0x06B6, 0, 0, 0x40, 0, 0, 0, 0, 0}) Put16(window, v);
  PutRecord(out, kWindow2, window);
  PutRecord(out, kEof, {});
  return out;
}

QByteArray XlsWriter::Workbook() const {
  qsizetype sheetOffsetAt = 0;
  QByteArray stream = Globals(&sheetOffsetAt);
  Patch32(stream, sheetOffsetAt, static_cast<quint32>(stream.size()));
  stream.append(Sheet());
  return CompoundDocument(std::move(stream));
}

QByteArray XlsWorkbook(const QStringList& labels, const Dataset& data) {
  XlsWriter writer;
  QVariantList heading;
  for (const QString& label : labels) heading.append(label);
  writer.AddRow(heading);
  for (const QVariantList& row : data.rows) writer.AddRow(row);
  return writer.Workbook();
}
