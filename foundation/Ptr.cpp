/*
 * Counts the holders of an object through a shared record, with object_ as each holder's copy of
 * the record's pointer. Whoever drops the last count deletes object and record.
 */
#include "foundation/Ptr.h"

PtrBase::PtrBase(void* object, Deleter deleter) : object_(object), record_(nullptr) {
  try {
    record_ = new PtrBaseX{object, 1};
  } catch (...) {
    if (object != nullptr) deleter(object);
    throw;
  }
}

PtrBase::PtrBase(const PtrBase& other) : object_(other.object_), record_(other.record_) { ++record_->count; }

void PtrBase::Share(const PtrBase& other) {
  if (record_ == other.record_) return;
  PtrBaseX* shared = other.record_;
  // Counted before Unref, because deleting the old object may destroy `other`.
  ++shared->count;
  Unref();
  record_ = shared;
  object_ = shared->object;
}

void PtrBase::Assign(void* object, bool deleteOld) {
  if (object == object_) return;
  // A sole holder reuses its record; otherwise this holder moves to a fresh one, and the rest keep
  // the old object whatever deleteOld says.
  if (record_->count == 1) {
    void* old = record_->object;
    record_->object = object;
    object_ = object;
    if (deleteOld && old != nullptr) DeleteObject(old);
    return;
  }
  PtrBaseX* fresh;
  try {
    fresh = new PtrBaseX{object, 1};
  } catch (...) {
    // The object was handed over; it must not leak.
    if (object != nullptr) DeleteObject(object);
    throw;
  }
  --record_->count;
  record_ = fresh;
  object_ = object;
}

void* PtrBase::Detach() {
  void* object = object_;
  Assign(nullptr, false);
  return object;
}

void PtrBase::Unref() {
  PtrBaseX* record = record_;
  if (record == nullptr) return;
  // Cleared before the deletion, so code run by it finds this holder already empty.
  record_ = nullptr;
  object_ = nullptr;
  if (--record->count != 0) return;
  if (record->object != nullptr) DeleteObject(record->object);
  delete record;
}
