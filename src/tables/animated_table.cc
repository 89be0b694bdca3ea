#include "tables/animated_table.h"

#include <cstring>
#include <memory>

#include "common/coding.h"
#include "scanner/scanner.h"
#include "tables/pass.h"

namespace brixnel {

AnimatedTableWriter::AnimatedTableWriter(FileSystem* fs)
    : table_(fs, kAnimatedTableName, kAnimatedRecordSize) {}

Status AnimatedTableWriter::OnHeader(SectionKind kind) {
  // Both sections share one table: only its first header starts it, so later
  // [FLATS] or [TEXTURES] sections add to it instead of truncating it.
  if (!Handles(kind) || table_.is_open()) return Status::Ok();
  return table_.Create();
}

Status AnimatedTableWriter::OnDataLine(SectionKind kind, const DataLine& data) {
  char* record = table_.Reserve(kAnimatedRecordSize);
  if (record == nullptr) return table_.WriteError();
  record[kAnimatedKindOffset] =
      kind == SectionKind::Textures ? kAnimatedKindTexture : kAnimatedKindFlat;
  std::memcpy(record + kAnimatedFirstNameOffset, data.first.data(),
              kNameFieldSize);
  std::memcpy(record + kAnimatedSecondNameOffset, data.second.data(),
              kNameFieldSize);
  EncodeFixed32(record + kAnimatedNumberOffset,
                static_cast<uint32_t>(data.number));
  return Status::Ok();
}

Status AnimatedTableWriter::Finish() {
  // Every table that was started ends with its terminator, also when the
  // file's last section is [SWITCHES].
  return table_.Finish(kAnimatedTerminatorBytes,
                       sizeof kAnimatedTerminatorBytes);
}

void AnimatedTableWriter::Abandon() { (void)table_.Close(); }

Status RunAnimatedPass(const std::string& path, FileSystem* fs) {
  std::unique_ptr<ByteSource> input = fs->OpenInput(path);
  if (input == nullptr) return Error::About(MessageId::kCannotRead, path);
  LineScanner scanner(input.get(), path);
  AnimatedTableWriter writer(fs);
  return RunPass(&scanner, &writer);
}

}  // namespace brixnel
