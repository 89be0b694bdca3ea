#include "tables/switches_table.h"

#include <cstring>

#include "common/coding.h"
#include "scanner/scanner.h"
#include "tables/pass.h"

namespace brixnel {

SwitchTableWriter::SwitchTableWriter(FileSystem* fs)
    : table_(fs, kSwitchesTableName, kSwitchRecordSize) {}

Status SwitchTableWriter::OnHeader(SectionKind kind) {
  // "switches seen" makes this header unique in a pass.
  if (kind != SectionKind::Switches) return Status::Ok();
  return table_.Create();
}

Status SwitchTableWriter::OnDataLine(SectionKind /*kind*/,
                                     const DataLine& data) {
  char* record = table_.Reserve(kSwitchRecordSize);
  if (record == nullptr) return table_.WriteError();
  std::memcpy(record + kSwitchFirstNameOffset, data.first.data(),
              kNameFieldSize);
  std::memcpy(record + kSwitchSecondNameOffset, data.second.data(),
              kNameFieldSize);
  EncodeFixed16(record + kSwitchNumberOffset,
                static_cast<uint32_t>(data.number));
  return Status::Ok();
}

Status SwitchTableWriter::Finish() {
  // Every table that was started ends with its terminator, whichever section
  // closes the file: a consumer finds the end of the table by it.
  return table_.Finish(kSwitchTerminatorRecord,
                       sizeof kSwitchTerminatorRecord);
}

void SwitchTableWriter::Abandon() { (void)table_.Close(); }

Status RunSwitchesPass(ByteSource* input, const std::string& path,
                       FileSystem* fs) {
  LineScanner scanner(input, path);
  SwitchTableWriter writer(fs);
  return RunPass(&scanner, &writer);
}

}  // namespace brixnel
