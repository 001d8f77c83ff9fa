#pragma once
// Shared owning pointers.  Every Ptr sharing an object points at one record
// holding the object and the count of its owners; the last owner to go
// deletes the object.  Ptr<T> deletes a single object, PtrA<T> an array.
#include <cstddef>
#include <cstdint>

struct PtrBaseX {
  void* object;  // may be null
  std::uint32_t count;
};

class PtrBase {
 public:
  PtrBase& operator=(const PtrBase&) = delete;

  bool IsNull() const { return object_ == nullptr; }
  explicit operator bool() const { return object_ != nullptr; }
  // Owners sharing the object, this one included.
  std::uint32_t UseCount() const { return record_->count; }

 protected:
  using Deleter = void (*)(void* object);
  // Takes ownership of `object` (which may be null); when no record can be
  // had the object is deleted with `deleter` before the error passes on.
  PtrBase(void* object, Deleter deleter);
  // Shares the other's object.
  PtrBase(const PtrBase& other);
  // The derived destructor has run Unref; a virtual call is no longer possible here.
  ~PtrBase() = default;

  // Shares another pointer's object; nothing when both already share it.
  void Share(const PtrBase& other);
  // Makes `object` the owned one.  A sole owner reuses its record and deletes
  // the old object when asked; a shared one leaves the old object to the
  // others.  Nothing when `object` is the one already owned.
  void Assign(void* object, bool deleteOld);
  void Reset(void* object) { Assign(object, true); }
  // Gives up the object without deleting it.
  void* Detach();
  // Drops this owner; the last one deletes the object and the record.
  void Unref();

  virtual void DeleteObject(void* object) = 0;

  void* object_;  // always the record's object

 private:
  PtrBaseX* record_;
};

template <class T>
class Ptr final : public PtrBase {
 public:
  Ptr() : Ptr(nullptr) {}
  explicit Ptr(T* object) : PtrBase(object, &Delete) {}
  Ptr(const Ptr& other) : PtrBase(other) {}
  ~Ptr() { Unref(); }
  Ptr& operator=(const Ptr& other) {
    Share(other);
    return *this;
  }

  void Assign(T* object, bool deleteOld) { PtrBase::Assign(object, deleteOld); }
  void Reset(T* object = nullptr) { PtrBase::Reset(object); }
  T* Detach() { return static_cast<T*>(PtrBase::Detach()); }

  T* Get() const { return static_cast<T*>(object_); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

 private:
  static void Delete(void* object) { delete static_cast<T*>(object); }
  void DeleteObject(void* object) override { Delete(object); }
};

template <class T>
class PtrA final : public PtrBase {
 public:
  PtrA() : PtrA(nullptr) {}
  explicit PtrA(T* array) : PtrBase(array, &Delete) {}
  PtrA(const PtrA& other) : PtrBase(other) {}
  ~PtrA() { Unref(); }
  PtrA& operator=(const PtrA& other) {
    Share(other);
    return *this;
  }

  void Assign(T* array, bool deleteOld) { PtrBase::Assign(array, deleteOld); }
  void Reset(T* array = nullptr) { PtrBase::Reset(array); }
  T* Detach() { return static_cast<T*>(PtrBase::Detach()); }

  T* Get() const { return static_cast<T*>(object_); }
  T& operator[](std::size_t i) const { return Get()[i]; }

 private:
  static void Delete(void* array) { delete[] static_cast<T*>(array); }
  void DeleteObject(void* array) override { Delete(array); }
};
