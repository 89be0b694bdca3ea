#include "dump/dump.h"

#include <memory>
#include <vector>

#include "brixnel_version.h"
#include "dump/definition_writer.h"
#include "dump/table_reader.h"

namespace brixnel {
namespace {

// One table to dump.
struct Table {
  TableKind kind;
  std::string path;
  int number_digits = 1;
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

// Reads `table` from its start through `reader`; returns "" or the message.
std::string ReadTable(const Table& table, FileSystem* fs, TableReader* reader) {
  std::unique_ptr<ByteSource> source = fs->OpenInput(table.path);
  if (source == nullptr) return "cannot open " + table.path + " for reading";
  std::vector<char> block(64 * 1024);
  for (;;) {
    size_t got = 0;
    if (!source->Read(block.data(), block.size(), &got)) {
      return "error reading " + table.path;
    }
    if (got == 0) break;
    if (!reader->Feed(block.data(), got)) return reader->problem();
  }
  return reader->End() ? "" : reader->problem();
}

// Writes each record as a data line, with a header where the section
// changes.
class LineVisitor : public RecordVisitor {
 public:
  // Makes a visitor whose last header written is `section`.
  LineVisitor(DefinitionWriter* writer, int number_width, SectionKind section)
      : writer_(writer), number_width_(number_width), section_(section) {}
  void OnRecord(const TableRecord& record) override {
    if (record.section != section_) {
      section_ = record.section;
      writer_->Header(section_);
    }
    writer_->DataLine(record, number_width_);
  }
  // The section of the last header written (None before the first).
  SectionKind section() const { return section_; }

 private:
  DefinitionWriter* writer_;
  int number_width_;
  SectionKind section_;
};

bool TakeValue(const std::string& arg, const std::string& name, int* i,
               int argc, const char* const* argv, std::string* value,
               DumpOptions* options) {
  if (arg == name) {
    if (*i + 1 >= argc) {
      options->action = DumpOptions::Action::kUsageError;
      options->error = "option " + name + " needs a file name";
      return true;
    }
    *value = argv[++*i];
    return true;
  }
  if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    *value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

DumpOptions ParseDumpArguments(int argc, const char* const* argv) {
  DumpOptions options;
  for (int i = 1; i < argc && options.action == DumpOptions::Action::kDump;
       ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      options.action = DumpOptions::Action::kHelp;
    } else if (arg == "--version") {
      options.action = DumpOptions::Action::kVersion;
    } else if (TakeValue(arg, "--switches", &i, argc, argv, &options.switches,
                         &options)) {
      options.switches_named = true;
    } else if (TakeValue(arg, "--animated", &i, argc, argv, &options.animated,
                         &options)) {
      options.animated_named = true;
    } else if (TakeValue(arg, "-o", &i, argc, argv, &options.output,
                         &options) ||
               TakeValue(arg, "--output", &i, argc, argv, &options.output,
                         &options)) {
      if (options.action == DumpOptions::Action::kDump &&
          options.output.empty()) {
        options.action = DumpOptions::Action::kUsageError;
        options.error = "option " + arg + " needs a file name";
      }
    } else {
      options.action = DumpOptions::Action::kUsageError;
      options.error = (!arg.empty() && arg[0] == '-' ? "unknown option "
                                                     : "unexpected argument ") +
                      arg;
    }
  }
  return options;
}

std::string DumpVersionLine() {
  return std::string("brixdump ") + kBrixnelVersion + "\n";
}

std::string RunDump(const DumpOptions& options, FileSystem* fs,
                    ByteSink* standard_output, const char* line_end) {
  ByteSink* out = standard_output;
  std::vector<Table> tables;
  if (options.switches_named || fs->Exists(options.switches)) {
    tables.push_back({TableKind::kSwitches, options.switches});
  }
  if (options.animated_named || fs->Exists(options.animated)) {
    tables.push_back({TableKind::kAnimated, options.animated});
  }
  if (tables.empty()) {
    return "no " + options.switches + " and no " + options.animated +
           " here: nothing to dump";
  }

  // First reading: every table checked to its end, nothing written.
  for (Table& table : tables) {
    TableReader reader(table.kind, table.path, nullptr);
    std::string problem = ReadTable(table, fs, &reader);
    if (!problem.empty()) return problem;
    table.number_digits = reader.number_digits();
  }

  // The output file, if one is named, is made only now, and becomes the
  // file only when complete (see CreateOutput).
  std::unique_ptr<ByteSink> file;
  if (!options.output.empty()) {
    file = fs->CreateOutput(options.output);
    if (file == nullptr)
      return "cannot open " + options.output + " for writing";
    out = file.get();
  }
  const std::string out_name =
      options.output.empty() ? "standard output" : options.output;

  // Second reading: the text. The file system fails a read of a table that
  // changed since the first reading, and the reader catches the rest.
  DefinitionWriter writer(out, line_end);
  std::string from;
  for (const Table& table : tables) {
    from += (from.empty() ? "" : " and ") + RemarkSafe(table.path);
  }
  writer.Remark("Definition file made by brixdump " +
                std::string(kBrixnelVersion) + " from " + from + ".");
  writer.Remark("brixnel converts it back into the same tables.");
  for (const Table& table : tables) {
    SectionKind section = SectionKind::None;
    if (table.kind == TableKind::kSwitches) {
      section = SectionKind::Switches;
      writer.Header(section);
    }
    LineVisitor lines(&writer, table.number_digits, section);
    TableReader reader(table.kind, table.path, &lines);
    std::string problem = ReadTable(table, fs, &reader);
    if (!problem.empty()) return problem;
    // A table of only its terminator still gets its header, so that
    // brixnel makes it again.
    if (lines.section() == SectionKind::None) writer.Header(SectionKind::Flats);
  }
  if (!writer.Flush() || (file != nullptr && !file->Close())) {
    return "error writing " + out_name;
  }
  return "";
}

}  // namespace brixnel
