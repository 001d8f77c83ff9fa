#pragma once
// SignatureTable: every signature of SIG.DAT, loaded when the table is built
// and written back by Save.  Names are compared without regard to case; the
// table keeps them in 111 buckets hashed on the lower-cased name, and that
// bucket order is the order of SIG.DAT.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/Signature.h"

inline constexpr char kSignatureFileName[] = "SIG.DAT";

class SignatureTable {
 public:
  static constexpr std::size_t kBuckets = 111;

  // Loads SIG.DAT from the home directory; a missing or unreadable file is
  // an empty table.
  SignatureTable();

  // The signature of that name, case ignored; null when there is none.
  Signature* Find(const std::string& name);
  // False when the name exists already.
  bool Add(const Signature& signature);
  // False unless `from` exists and `to` is free or names the same signature.
  bool Rename(const std::string& from, const std::string& to);
  // False when the signature exists and refuses the text; true otherwise,
  // also for a name that does not exist.
  bool SetText(const std::string& name, const std::string& text, const std::string& file);
  void Remove(const std::string& name);

  // Rewrites SIG.DAT when anything changed, then the edited body files.
  // Raises "Unable to write signature file %s (%s)." and leaves the old file
  // when the write fails.
  void Save();

  bool IsChanged() const { return changed_ != 0; }

  // The signatures in table order.
  std::vector<const Signature*> InOrder() const;

 private:
  friend class SignatureTableIter;
  static std::size_t BucketOf(const std::string& name);
  void Load();

  std::array<std::vector<Signature>, kBuckets> buckets_;
  std::uint16_t changed_ = 0;
};

// Walks the table in bucket order.
class SignatureTableIter {
 public:
  explicit SignatureTableIter(const SignatureTable& table);
  bool HasMore() const { return at_ < order_.size(); }
  void Next() { ++at_; }
  const std::string& CurrentName() const { return order_[at_]->Name(); }

 private:
  std::vector<const Signature*> order_;
  std::size_t at_ = 0;
};
