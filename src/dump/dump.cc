#include "dump/dump.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "brixnel_version.h"
#include "common/checksum.h"
#include "dump/definition_writer.h"
#include "dump/expressible.h"
#include "tables/table_reader.h"

namespace brixnel {
namespace {

// One table to dump.
struct Table {
  const TableFormat* format;
  std::string path;
  int number_digits = 1;
  uint64_t checksum = 0;  // of the bytes of its checking reading
};

// Returns `path` fit for a remark line: control bytes, which could end the
// line or the file, become '?', and a long path is cut, so that the remark
// stays one piece of less than 255 bytes.
std::string RemarkSafe(const std::string& path) {
  std::string text =
      path.size() > 120 ? "..." + path.substr(path.size() - 117) : path;
  for (char& c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return text;
}

int Digits(uint32_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Reads `table` from its start through `reader`, and stores the checksum of
// the bytes read in *checksum.
Status ReadTable(const Table& table, FileSystem* fs, TableReader* reader,
                 uint64_t* checksum) {
  std::unique_ptr<ByteSource> source = fs->OpenInput(table.path);
  if (source == nullptr) {
    return Error::Text("cannot open " + table.path + " for reading");
  }
  std::vector<char> block(64 * 1024);
  Checksum sum;
  for (;;) {
    size_t got = 0;
    if (!source->Read(block.data(), block.size(), &got)) {
      return Error::Text("error reading " + table.path);
    }
    if (got == 0) break;
    sum.Update(block.data(), got);
    Status status = reader->Feed(block.data(), got);
    if (!status.ok()) return status;
  }
  *checksum = sum.Value();
  return reader->End();
}

// Checks that every record can be written in a definition file, and finds
// the width of the number column.
class Checker : public RecordVisitor {
 public:
  Status OnRecord(const StoredRecord& stored,
                  const RecordPlace& place) override {
    TableRecord record;
    Status status = ExpressRecord(stored, place, &record);
    if (status.ok())
      number_digits_ = std::max(number_digits_, Digits(record.number));
    return status;
  }
  // The most decimal digits of any number seen (at least 1).
  int number_digits() const { return number_digits_; }

 private:
  int number_digits_ = 1;
};

// Writes each record as a data line, with a header where the section
// changes.
class LineWriter : public RecordVisitor {
 public:
  // Makes a visitor that writes to `writer`, numbers padded to `number_width`.
  LineWriter(DefinitionWriter* writer, int number_width)
      : writer_(writer), number_width_(number_width) {}
  Status OnRecord(const StoredRecord& stored,
                  const RecordPlace& place) override {
    TableRecord record;
    Status status = ExpressRecord(stored, place, &record);
    if (!status.ok()) return status;
    if (record.section != section_) {
      section_ = record.section;
      writer_->WriteHeader(section_);
    }
    writer_->WriteDataLine(record, number_width_);
    return Status::Ok();
  }
  // The section of the last header written (None before the first).
  SectionKind section() const { return section_; }

 private:
  DefinitionWriter* writer_;
  int number_width_;
  SectionKind section_ = SectionKind::None;
};

}  // namespace

Status RunDump(const DumpRequest& request, FileSystem* fs,
               ByteSink* standard_output, const char* line_end) {
  std::vector<Table> tables;
  if (request.switches_named ||
      fs->Lookup(request.switches) != FileProblem::kNotFound) {
    tables.push_back({&kSwitchesTable, request.switches});
  }
  if (request.animated_named ||
      fs->Lookup(request.animated) != FileProblem::kNotFound) {
    tables.push_back({&kAnimatedTable, request.animated});
  }
  if (tables.empty()) {
    return Error::Text("no " + request.switches + " and no " +
                       request.animated + " here: nothing to dump");
  }

  // First reading: every table checked to its end, nothing written, while
  // no run writes tables in their directories, so that they are one run's
  // pair. The lock is released before the text is written: a slow reader of
  // the text holds up no run.
  {
    std::vector<std::string> paths;
    for (const Table& table : tables) paths.push_back(table.path);
    std::unique_ptr<HeldLock> lock = fs->LockForReading(paths, nullptr);
    if (lock == nullptr) {
      return Error::Text("cannot lock the directory of " + paths.front() +
                         " for reading");
    }
    for (Table& table : tables) {
      Checker checker;
      TableReader reader(*table.format, table.path, &checker);
      Status status = ReadTable(table, fs, &reader, &table.checksum);
      if (!status.ok()) return status;
      table.number_digits = checker.number_digits();
    }
  }
  // Never text into a table being dumped (`brixdump >> animated.lmp`).
  for (const Table& table : tables) {
    if (request.output.empty() && fs->IsStandardOutput(table.path)) {
      return Error::Text("standard output is " + table.path +
                         ", a table being dumped");
    }
  }

  // The output file, if one is named, is made only now, and becomes the
  // file only when complete (see CreateOutput).
  ByteSink* out = standard_output;
  std::unique_ptr<ByteSink> file;
  if (!request.output.empty()) {
    file = fs->CreateOutput(request.output);
    if (file == nullptr) {
      return Error::Text("cannot open " + request.output + " for writing");
    }
    out = file.get();
  }
  const std::string out_name =
      request.output.empty() ? "standard output" : request.output;

  // Second reading: the text. The file system fails a read of a table whose
  // stamp changed since the first reading, the checksum catches any other
  // change of its bytes, and the reader catches the rest.
  DefinitionWriter writer(out, out_name, line_end);
  std::string from;
  for (const Table& table : tables) {
    from += (from.empty() ? "" : " and ") + RemarkSafe(table.path);
  }
  writer.WriteRemark("Definition file made by brixdump " +
                     std::string(kBrixnelVersion) + " from " + from + ".");
  writer.WriteRemark("brixnel converts it back into the same tables.");
  for (const Table& table : tables) {
    LineWriter lines(&writer, table.number_digits);
    TableReader reader(*table.format, table.path, &lines);
    uint64_t checksum = 0;
    Status status = ReadTable(table, fs, &reader, &checksum);
    if (status.ok() && checksum != table.checksum) {
      status = Error::Text(table.path + " changed while it was read");
    }
    if (!status.ok()) return status;
    // A table of only its terminator still gets its header, so that
    // brixnel makes it again.
    if (lines.section() == SectionKind::None) {
      writer.WriteHeader(table.format->first_section);
    }
  }
  Status written = writer.Flush();
  if (written.ok() && file != nullptr && !file->Close()) {
    written = Error::Text("error writing " + out_name);
  }
  return written;
}

}  // namespace brixnel
