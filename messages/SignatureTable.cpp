/*
 * Keeps the signatures in memory as hash buckets, filled from SIG.DAT on construction and written
 * back in one piece by Save. Lookup, insertion and removal go through BucketOf and a scan of one
 * bucket, both blind to case. Edits set changed_, which Save tests and clears, so nothing reaches
 * the disk until Save is called. Pointers from Find and InOrder lead into the bucket vectors and
 * may dangle once Add, Rename or Remove changes the table.
 */
#include "messages/SignatureTable.h"

#include <fstream>
#include <sstream>

#include "foundation/AnsiCase.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "msgformat/MSGScanner.h"
#include "msgformat/MsgFieldTable.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

constexpr std::uint32_t kSaveFailedLine = 110;
constexpr char kTempName[] = "SIG.TMP";

bool SameName(const std::string& a, const std::string& b) { return CompareAnsiNoCase(a, b) == 0; }

std::string Lowered(const std::string& name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

SignatureTable::SignatureTable() { Load(); }

std::size_t SignatureTable::BucketOf(const std::string& name) {
  // Lowering first puts names that differ in case, such as "Work" and "WORK", into one bucket,
  // which Find relies on. The unsigned cast keeps the index in 0 to 110 even for a negative hash.
  return static_cast<std::uint32_t>(HashString(Lowered(name).c_str())) % kBuckets;
}

void SignatureTable::Load() {
  std::ifstream in(HomeFilePath(kSignatureFileName), std::ios::binary);
  if (!in) return;
  MSGScanner scanner(in);
  for (;;) {
    std::string name, file;
    std::uint16_t field;
    while ((field = scanner.NextField()) != kFieldBody && field != kFieldEof) {
      if (field == kFieldXSignature) name = scanner.ReadValue();
      else if (field == kFieldXSignatureFile) file = scanner.ReadValue();
    }
    // A name that ends at the end of the file without a body is still a record; it is added below
    // before the return.
    if (field == kFieldEof && name.empty()) return;
    if (name.empty()) {
      scanner.SkipBody();
      continue;
    }
    std::ostringstream text;
    scanner.CopyBody(text, MSGMODE_WIRE_BODY);
    // The first record of a name wins; loading changes nothing on disk.
    if (!Find(name)) buckets_[BucketOf(name)].emplace_back(name, text.str(), file);
    if (field == kFieldEof) return;
  }
}

Signature* SignatureTable::Find(const std::string& name) {
  for (Signature& s : buckets_[BucketOf(name)]) {
    if (SameName(s.Name(), name)) return &s;
  }
  return nullptr;
}

bool SignatureTable::Add(const Signature& signature) {
  if (Find(signature.Name())) return false;
  buckets_[BucketOf(signature.Name())].push_back(signature);
  changed_ = 1;
  return true;
}

bool SignatureTable::Rename(const std::string& from, const std::string& to) {
  Signature* old = Find(from);
  if (!old) return false;
  Signature* clash = Find(to);
  if (clash && clash != old) return false;
  std::uint16_t kind;
  // The text is taken out before Remove erases the entry that old points to.
  const std::string text = old->GetText(kind);
  Signature renamed(to, old->IsFileBacked() ? std::string() : text, old->FileName());
  if (old->IsFileBacked()) (void)renamed.SetText(text, old->FileName());
  Remove(from);
  buckets_[BucketOf(to)].push_back(std::move(renamed));
  changed_ = 1;
  return true;
}

bool SignatureTable::SetText(const std::string& name, const std::string& text, const std::string& file) {
  Signature* s = Find(name);
  if (!s) return true;
  if (!s->SetText(text, file)) return false;
  changed_ = 1;
  return true;
}

void SignatureTable::Remove(const std::string& name) {
  std::vector<Signature>& bucket = buckets_[BucketOf(name)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (SameName(it->Name(), name)) {
      bucket.erase(it);
      changed_ = 1;
      return;
    }
  }
}

std::vector<const Signature*> SignatureTable::InOrder() const {
  std::vector<const Signature*> order;
  for (const auto& bucket : buckets_) {
    for (const Signature& s : bucket) order.push_back(&s);
  }
  return order;
}

void SignatureTable::Save() {
  if (!changed_) return;
  std::ostringstream out;
  for (const Signature* s : InOrder()) s->Write(out);
  const std::string path = HomeFilePath(kSignatureFileName);
  // A failed write throws with changed_ still 1, so a later Save tries again.
  const durable::IoResult r = durable::WriteFileReplacing(path, out.str(), HomeFilePath(kTempName));
  if (!r.ok()) {
    throw XError(MakeErrorCode(kErrCatApp, kModSignatures, kSaveFailedLine), -1,
                 FormatString("Unable to write signature file %.300s (%.100s).", path.c_str(),
                              DosErrorText(DosErrorFromErrno(r.error())).c_str()));
  }
  changed_ = 0;
  // The body files follow once SIG.DAT is in place, so a failed table write leaves them untouched.
  for (const Signature* s : InOrder()) s->WriteBodyFile();
}

// The walk uses a snapshot of pointers, so the table must outlive the iterator and stay unchanged
// while it is in use.
SignatureTableIter::SignatureTableIter(const SignatureTable& table) : order_(table.InOrder()) {}
