#include "dump/dump.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "brixnel_version.h"
#include "common/checksum.h"
#include "common/count_text.h"
#include "common/one_line.h"
#include "dump/definition_writer.h"
#include "dump/expressible.h"
#include "dump/problem_words.h"
#include "platform/read_ahead.h"
#include "tables/table_reader.h"

namespace brixnel {
namespace {

// What a strict refusal tells its reader to do.
constexpr char kRefusalHint[] =
    "; convert the definition file again if you have it, or use --lenient to "
    "dump what can be written";

// One table to dump.
struct Table {
  std::variant<SwitchesTable, AnimatedTable> type;  // which table it is
  std::string path;
  uint64_t checksum = 0;  // of the bytes of its checking reading
};

// Returns `bytes` in hex, "FF 00 41".
std::string HexText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    if (!text.empty()) text += ' ';
    AppendHexByte(&text, static_cast<unsigned char>(c));
  }
  return text;
}

// Returns `path` fit for a remark line in at most `room` bytes (at least
// 5): control bytes, which could end the line or the file, become '?', and
// a longer path keeps its start and its end around "...", cut between UTF-8
// characters.
std::string RemarkSafe(const std::string& path, size_t room) {
  std::string text = path;
  for (char& c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  if (text.size() <= room) return text;
  auto continues = [&](size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  size_t head = (room - 3) / 2;
  size_t tail = text.size() - (room - 3 - head);
  while (head > 0 && continues(head)) --head;
  while (tail < text.size() && continues(tail)) ++tail;
  return text.substr(0, head) + "..." + text.substr(tail);
}

// Returns the opening remark's first line, naming the tables' paths,
// shortened so that the line stays one piece.
std::string OpeningRemark(const std::vector<Table>& tables) {
  const std::string start = "Definition file made by brixdump " +
                            std::string(kBrixnelVersion) + " from ";
  const std::string joint = " and ";
  // "; " before the remark, "." after it.
  size_t room = kMaxLineSize - 2 - start.size() - 1;
  if (tables.size() == 1) {
    return start + RemarkSafe(tables[0].path, room) + ".";
  }
  room -= joint.size();
  // Each path gets half the room, and what one does not need goes to the
  // other.
  const size_t half = room / 2;
  size_t first = std::min(tables[0].path.size(), half);
  size_t second = std::min(tables[1].path.size(), room - first);
  first = std::min(tables[0].path.size(), room - second);
  return start + RemarkSafe(tables[0].path, first) + joint +
         RemarkSafe(tables[1].path, second) + ".";
}

int Digits(uint32_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Reads `table` from its start through `reader`, and stores in *end how
// it ended and in *checksum the checksum of the bytes read. A table the
// reader refuses is refused with the hint of what to do instead.
template <class Type>
Status ReadTableWith(const Table& table, FileSystem* fs,
                     TableReader<Type>* reader, TableEnd* end,
                     uint64_t* checksum) {
  FileResult<std::unique_ptr<ByteSource>> opened = fs->OpenInput(table.path);
  if (!opened.ok()) {
    return Error::Text(WithProblem("cannot open " + table.path + " for reading",
                                   opened.problem()));
  }
  std::unique_ptr<ByteSource> source =
      ReadAhead::WrapIfWorth(std::move(opened).value());
  // A table read ahead is read where its bytes arrived.
  std::vector<char> block(source->AsLending() == nullptr ? 64 * 1024 : 0);
  Checksum sum;
  Status status;
  for (;;) {
    const FileResult<LentBytes> read =
        ReadOrLend(source.get(), block.data(), block.size());
    if (!read.ok()) {
      return Error::Text(
          WithProblem("error reading " + table.path, read.problem()));
    }
    const LentBytes& bytes = read.value();
    if (bytes.size == 0) break;
    sum.Update(bytes.data, bytes.size);
    status = reader->Feed(bytes.data, bytes.size);
    if (!status.ok()) break;
  }
  if (status.ok()) status = reader->End(end);
  if (!status.ok()) return Error::Text(status.error().text() + kRefusalHint);
  *checksum = sum.Value();
  return Status::Ok();
}

// Returns what the end of a table read leniently changed, if anything, for
// a table ended by `terminator`, whose first `end_mark_size` bytes end it
// when read leniently.
std::optional<std::string> EndChange(std::string_view terminator,
                                     size_t end_mark_size,
                                     const TableEnd& end) {
  switch (end.how) {
    case TableEnd::How::kTerminator:
      return std::nullopt;
    case TableEnd::How::kLongTerminator:
      return CountText(end.extra, "byte", "bytes") +
             " after the terminator left out";
    case TableEnd::How::kOtherMark:
      return "the table ends at " +
             HexText(terminator.substr(0, end_mark_size)) +
             ", not at the terminator " + HexText(terminator) + ": " +
             CountText(end.extra, "byte", "bytes") + " left out";
    case TableEnd::How::kNoTerminator:
      return "the table ends without its terminator, which converting the "
             "text adds";
    case TableEnd::How::kCutRecord:
      return "the table ends " + CountText(end.extra, "byte", "bytes") +
             " into a record, without its terminator: " +
             CountText(end.extra, "byte", "bytes") +
             " left out, and converting the text adds the terminator";
  }
  return std::nullopt;
}

// Returns what salvaging left out of the name `which` ("first" or
// "second") as `change` says, as the warnings word it.
std::vector<std::string> NameChanges(const char* which,
                                     const NameChange& change) {
  std::vector<std::string> words;
  if (change.trailing_spaces > 0) {
    words.push_back(
        std::string(which) + " name: " +
        CountText(change.trailing_spaces, "trailing space", "trailing spaces") +
        " left out");
  }
  if (change.stray_bytes > 0) {
    words.push_back(std::string(which) +
                    " name: " + CountText(change.stray_bytes, "byte", "bytes") +
                    " after its zero byte left out");
  }
  return words;
}

// Takes the records of one table into the text: checks them and finds the
// width of their numbers (without a writer), or writes them (with one).
// Read strictly, a record a definition file cannot express is an error;
// read leniently it is left out with a remark at its place, and every change is
// counted, and warned of while writing.
class TableText final : public RecordVisitor {
 public:
  // Makes a visitor of the table `type` reading records as `strictness`
  // says, writing to `writer` (null: check only) with numbers padded to
  // `number_width`, warning `warnings` (may be null).
  // At most `max_warnings` (0: all) are shown; the rest are counted.
  template <class Type>
  TableText(Type /*type*/, Strictness strictness, DefinitionWriter* writer,
            int number_width, WarningSink* warnings, uint64_t max_warnings = 0)
      : terminator_(Type::kTerminator),
        end_mark_size_(Type::kEndMarkSize),
        first_section_(Type::kFirstSection),
        strictness_(strictness),
        writer_(writer),
        number_width_(number_width),
        warnings_(warnings),
        max_warnings_(max_warnings) {}

  Status OnRecord(const StoredRecord& stored,
                  const RecordPlace& place) override {
    // Almost every record is plain, and strict and lenient take it alike.
    // Against ExpressRecord() for every record, the quick test alone made
    // brixdump of the benchmark's large tables take 0.67 of the time (0.64
    // --lenient; 41 % fewer instructions), with the data line's quick copy
    // that it allows 0.53 (0.51).
    TableRecord record;
    if (ExpressPlainRecord(stored, &record)) {
      Keep(record);
      return Status::Ok();
    }
    return OnOtherRecord(stored, place);
  }

 private:
  // Takes a record that is not plain, as OnRecord() says.
  Status OnOtherRecord(const StoredRecord& stored, const RecordPlace& place) {
    TableRecord record;
    NameChange names[2];
    Status status = ExpressRecord(stored, strictness_, &record, names);
    if (!status.ok()) {
      if (strictness_ == Strictness::kStrict) {
        return place.Problem(status.error().text());
      }
      const std::string& reason = status.error().text();
      Change(place, "left out: " + reason);
      if (writer_ != nullptr) {
        EnsureHeader();
        writer_->WriteRemark("record " + std::to_string(place.index + 1) +
                             " at byte " + std::to_string(place.offset) +
                             " left out: " + reason + ": " +
                             HexText(stored.bytes));
      }
      return Status::Ok();
    }
    if (!names[0].none() || !names[1].none()) {
      if (Shows()) {
        for (const std::string& what : NameChanges("first", names[0])) {
          Change(place, what);
        }
        for (const std::string& what : NameChanges("second", names[1])) {
          Change(place, what);
        }
      } else {
        // Past the limit, or while checking, the words are not made.
        Count(ChangeCount(names[0]) + ChangeCount(names[1]));
      }
    }
    Keep(record);
    return Status::Ok();
  }
  // Writes the data line of `record`, when writing, and notes its number.
  void Keep(const TableRecord& record) {
    largest_number_ = std::max(largest_number_, record.number);
    if (writer_ != nullptr) {
      StartSection(record.section);
      writer_->WriteDataLine(record, number_width_);
    }
  }

 public:
  // Takes the end of the table: counts (and when writing, warns of and
  // remarks) what it changed, and makes sure that the table has its header,
  // so that converting the text makes the table again, if empty.
  void Finish(const TableEnd& end) {
    if (const std::optional<std::string> what =
            EndChange(terminator_, end_mark_size_, end)) {
      Change(end.place, *what);
      if (writer_ != nullptr) {
        EnsureHeader();
        writer_->WriteRemark("record " + std::to_string(end.place.index + 1) +
                             " at byte " + std::to_string(end.place.offset) +
                             ": " + *what);
      }
    }
    if (writer_ != nullptr) EnsureHeader();
    if (hidden_ > 0) {
      warnings_->Warn(*end.place.table + ": warning: " +
                      CountText(hidden_, "more warning", "more warnings") +
                      " not shown (--max-warnings=0 shows them all)");
    }
  }

  // The most decimal digits of any number kept (at least 1).
  int number_digits() const { return Digits(largest_number_); }
  // The changes counted so far.
  uint64_t changes() const { return changes_; }

 private:
  // Returns true if a change now would be warned of: when writing, and
  // below the limit.
  bool Shows() const {
    return writer_ != nullptr && warnings_ != nullptr &&
           (max_warnings_ == 0 || shown_ < max_warnings_);
  }
  // Returns how many changes `change` counts as.
  static uint64_t ChangeCount(const NameChange& change) {
    return (change.trailing_spaces > 0 ? 1 : 0) +
           (change.stray_bytes > 0 ? 1 : 0);
  }
  // Counts the change `what` at `place`, and warns of it when writing, or
  // counts it as not shown past the limit.
  void Change(const RecordPlace& place, const std::string& what) {
    if (!Shows()) return Count(1);
    ++changes_;
    ++shown_;
    warnings_->Warn(place.Text() + ": warning: " + what);
  }
  // Counts `count` changes that are not warned of one by one.
  void Count(uint64_t count) {
    changes_ += count;
    if (writer_ != nullptr && warnings_ != nullptr) hidden_ += count;
  }
  // Writes the header of `section` unless it is the current one.
  void StartSection(SectionKind section) {
    if (section == section_) return;
    section_ = section;
    writer_->WriteHeader(section_);
  }
  // Writes the table's first header unless a header has been written.
  void EnsureHeader() {
    if (section_ == SectionKind::None) StartSection(first_section_);
  }

  std::string_view terminator_;
  size_t end_mark_size_;
  SectionKind first_section_;
  Strictness strictness_;
  DefinitionWriter* writer_;
  int number_width_;
  WarningSink* warnings_;
  uint64_t max_warnings_;
  uint64_t shown_ = 0;   // warnings given
  uint64_t hidden_ = 0;  // changes past the limit, not warned of one by one
  SectionKind section_ = SectionKind::None;
  uint32_t largest_number_ = 0;  // of the records kept
  uint64_t changes_ = 0;
};

// Returns the visitor of `table`'s records, made as TableText's constructor
// says.
TableText TextOf(const Table& table, Strictness strictness,
                 DefinitionWriter* writer, int number_width,
                 WarningSink* warnings, uint64_t max_warnings = 0) {
  return std::visit(
      [&](auto type) {
        return TableText(type, strictness, writer, number_width, warnings,
                         max_warnings);
      },
      table.type);
}

// Reads `table` from its start through a reader of its type, read as
// `strictness` says, into `text`, and stores in *checksum the checksum of
// the bytes read. Once the whole table has been read, and its checksum is
// *expected if that is given (else the table changed since), hands `text`
// the table's end.
Status ReadTable(const Table& table, FileSystem* fs, Strictness strictness,
                 TableText* text, uint64_t* checksum,
                 const uint64_t* expected = nullptr) {
  return std::visit(
      [&](auto type) {
        // The end names the table by the reader's name, so the reader
        // outlives its hand-over.
        TableReader<decltype(type)> reader(table.path, text, strictness);
        TableEnd end;
        Status status = ReadTableWith(table, fs, &reader, &end, checksum);
        if (status.ok() && expected != nullptr && *checksum != *expected) {
          status = Error::Text(WithProblem("error reading " + table.path,
                                           FileProblem::kChanged));
        }
        if (status.ok()) text->Finish(end);
        return status;
      },
      table.type);
}

}  // namespace

Status RunDump(const DumpRequest& request, FileSystem* fs,
               ByteSink* standard_output, const char* line_end,
               WarningSink* warnings, uint64_t* changes) {
  std::vector<Table> tables;
  const bool named = request.switches_named || request.animated_named;
  // A default table that cannot be looked up, other than by not existing,
  // is an error when it is opened.
  if (named ? request.switches_named
            : fs->Lookup(request.switches) != FileProblem::kNotFound) {
    tables.push_back({SwitchesTable(), request.switches});
  }
  if (named ? request.animated_named
            : fs->Lookup(request.animated) != FileProblem::kNotFound) {
    tables.push_back({AnimatedTable(), request.animated});
  }
  if (tables.empty()) {
    return Error::Text("no " + request.switches + " and no " +
                       request.animated + " here: nothing to dump");
  }
  // Standard output by any name (/dev/stdout, /dev/fd/1, the file it is
  // open on) is written through its own descriptor, at its position, as a
  // redirection would: replacing the file under it would lose what the
  // shell's `>>` kept.
  const bool to_standard_output =
      !request.output || fs->NamesStandardOutput(*request.output);
  // Never text into a table being dumped (`brixdump >> animated.lmp`). Said
  // before the table is read, by its name: `brixdump > switches.lmp` has
  // emptied it, and its reading would blame the table. Said again, by the
  // file read, once it has been read.
  auto into_a_table = [&](bool read) -> Status {
    for (const Table& table : tables) {
      if (to_standard_output && (read ? fs->IsStandardOutput(table.path)
                                      : fs->NamesStandardOutput(table.path))) {
        return Error::Text("standard output is " + table.path +
                           ", a table being dumped");
      }
    }
    return Status::Ok();
  };
  if (Status refused = into_a_table(false); !refused.ok()) return refused;

  // First reading: every table checked to its end, nothing written, while
  // no run writes any of the table files, so that they are one run's pair.
  // The lock is released before the text is written: a slow reader of the
  // text holds up no run. It finds one width of the number column for the
  // whole text, so that the names of all sections line up.
  int number_width = kMinNumberWidth;
  uint64_t changed = 0;
  {
    std::vector<std::string> paths;
    for (const Table& table : tables) paths.push_back(table.path);
    size_t failed = 0;
    const FileResult<std::unique_ptr<HeldLock>> lock =
        fs->LockForReading(paths, &failed);
    // The lock is taken on the opened tables, so a table that cannot be
    // opened fails here, with the words a failed opening always has; one
    // that cannot be locked is an I/O error of its opening.
    if (!lock.ok()) {
      return Error::Text(WithProblem(
          "cannot open " + paths[failed] + " for reading", lock.problem()));
    }
    for (Table& table : tables) {
      TableText checker = TextOf(table, request.mode, nullptr, 0, nullptr);
      Status status =
          ReadTable(table, fs, request.mode, &checker, &table.checksum);
      if (!status.ok()) return status;
      number_width = std::max(number_width, checker.number_digits());
      changed += checker.changes();
    }
  }
  if (Status refused = into_a_table(true); !refused.ok()) return refused;

  // The output file, if one is named, is made only now, and becomes the
  // file only when complete (see CreateOutput).
  ByteSink* out = standard_output;
  std::unique_ptr<ByteSink> file;
  if (!to_standard_output) {
    FileResult<std::unique_ptr<ByteSink>> created =
        fs->CreateOutput(*request.output);
    if (!created.ok()) {
      return Error::Text(
          WithProblem("cannot open " + *request.output + " for writing",
                      created.problem()));
    }
    file = std::move(created.value());
    out = file.get();
  }
  const std::string out_name = request.output.value_or("standard output");

  // Second reading: the text. The file system fails a read of a table whose
  // stamp changed since the first reading, the checksum catches any other
  // change of its bytes, and the reader catches the rest.
  DefinitionWriter writer(out, out_name, line_end);
  writer.WriteRemark(OpeningRemark(tables));
  writer.WriteRemark(changed == 0
                         ? "brixnel converts it back into the same tables."
                         : "Written with --lenient, which left out or changed "
                           "what a definition file cannot express: converting "
                           "it back does not give the same bytes.");
  for (const Table& table : tables) {
    TableText lines = TextOf(table, request.mode, &writer, number_width,
                             warnings, request.max_warnings);
    uint64_t checksum = 0;
    Status status =
        ReadTable(table, fs, request.mode, &lines, &checksum, &table.checksum);
    if (!status.ok()) return status;
  }
  Status written = writer.Flush();
  if (written.ok() && file != nullptr && !file->Close()) {
    written = Error::Text("error writing " + out_name);
  }
  if (changes != nullptr) *changes = changed;
  return written;
}

}  // namespace brixnel
