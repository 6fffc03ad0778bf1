// The packed file store: loading item records, finding and extracting items.
#include "support/ZipBox.h"

#include <algorithm>

#include "platform/ErrorTexts.h"
#include "platform/SafeFile.h"
#include "platform/ServiceInstance.h"
#include "support/General.h"
#include "support/Paths.h"
#include "support/ZipHandler.h"

namespace {

constexpr char kAnyPath[] = "*";
constexpr char kStoreSeparator = '\\';

// Whether a stored name or sub-folder component can only name an entry inside its folder:
// not empty, not "." or "..", and without a separator of either kind.
bool IsPlainComponent(const std::string& component) {
  // The explicit length 3 keeps the NUL in the set of refused characters; without it the literal
  // would end at that NUL. A NUL matters because C file calls would cut the name short there.
  return !component.empty() && component != "." && component != ".." &&
         component.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Whether a stored sub-folder ("tbh\", "a\b\", or empty) is relative and stays below the
// folder: each of its components is plain (a leading separator would give an empty one).
bool IsRelativeSubPath(const std::string& path) {
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find(kStoreSeparator, start);
    if (end == std::string::npos) end = path.size();
    if (!IsPlainComponent(path.substr(start, end - start))) return false;
    // For "a\b\" the components are "a" and "b", and start then equals the size, so the closing
    // separator gives no empty component. "\a" fails at once on its empty first component, and an
    // empty path passes without entering the loop.
    start = end + 1;
  }
  return true;
}

// Whether the item's file, extracted below a folder, stays inside that folder.
bool StaysInside(const TBoxItem& item, bool usePaths) {
  return IsPlainComponent(item.pName) && (!usePaths || IsRelativeSubPath(item.pPath));
}

char UpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Whether text, its letters a-z upper-cased, equals upper.
bool EqualsUpperCased(const std::string& text, const std::string& upper) {
  // Only text is converted, so the caller must pass upper already upper-cased, as IndexOf does
  // once before its loop.
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (UpperAscii(text[i]) != upper[i]) return false;
  return true;
}

}  // namespace

TZipBox::TZipBox() { items_.reserve(64); }

TZipBox::~TZipBox() = default;

bool TZipBox::LoadFromStream(TStream& stream, bool append) {
  LastError = ErrorText::OutOfMemory;
  try {
    const int64_t start = stream.Position();
    if (!append) Clear();
    int added = 0;
    if (!LoadPass(stream, start, start, added)) return false;
    // The second pass runs only when the first added nothing. Its offset counts from where the
    // stream stood on entry: a BMP that begins at position 1000 is tried at 1154.
    if (added == 0 && !LoadPass(stream, start, start + kOffsetInBitmap, added)) return false;
    return added > 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool TZipBox::LoadPass(TStream& stream, int64_t start, int64_t position, int& added) {
  LastError = ErrorText::UnknownFormat;
  added = 0;
  // A position that cannot be reached is no error of the pass: added stays 0, and LoadFromStream
  // goes on to the second pass or returns false.
  if (position > stream.Size() || !stream.Seek(position)) return true;
  // At least 1, because the percentage below divides by it.
  const int64_t size = std::max<int64_t>(stream.Size(), 1);
  for (;;) {
    auto item = std::make_unique<TBoxItem>();
    // The first record that cannot be read ends the pass normally, which is how the end of the
    // store is found. The items added so far stay in the box.
    if (!ReadBoxItem(stream, *item)) return true;
    if (!Add(item)) return false;
    ++added;
    DoProgress(static_cast<int>((stream.Position() - start) * 100 / size), Count() - 1, kPhaseLoading);
  }
}

TBoxItem* TZipBox::Items(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

int TZipBox::IndexOf(const std::string& name, const std::string& path) const {
  if (name.empty()) return -1;
  const std::string wantedName = UpperCaseAscii(name);
  const std::string wantedPath = UpperCaseAscii(path);
  const bool anyPath = path == kAnyPath;
  for (int i = 0; i < Count(); ++i) {
    const TBoxItem& item = *items_[static_cast<size_t>(i)];
    // Comparing the first letters passes over most candidates cheaply. wantedName[0] exists
    // because an empty name has already returned.
    if (item.pName.empty() || UpperAscii(item.pName[0]) != wantedName[0]) continue;
    if (EqualsUpperCased(item.pName, wantedName) && (anyPath || EqualsUpperCased(item.pPath, wantedPath))) return i;
  }
  return -1;
}

int TZipBox::IndexOfItem(const TBoxItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].get() == item) return i;
  return -1;
}

bool TZipBox::Add(std::unique_ptr<TBoxItem>& item) {
  if (!item) return true;
  LastError = ErrorText::Unexpected;
  // This test must come before the Delete below. An item already in the box would match its own
  // name and path and be freed while the caller still points to it.
  if (IndexOfItem(item.get()) >= 0) return false;
  // When nothing matches, IndexOf gives -1, Items gives nullptr and Delete accepts that. Removing
  // the old item before the capacity test lets a full box still take a replacement. The new item
  // goes to the end, so the indexes after the old slot move down by one.
  Delete(Items(IndexOf(item->pName, item->pPath)));
  LastError = ErrorText::CapacityReached;
  if (Count() >= kMaxItems) return false;
  items_.push_back(std::move(item));
  return true;
}

std::unique_ptr<TBoxItem> TZipBox::Remove(const TBoxItem* item) {
  const int index = item ? IndexOfItem(item) : -1;
  if (index < 0) return nullptr;
  LastError = ErrorText::Unexpected;
  std::unique_ptr<TBoxItem> removed = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  return removed;
}

bool TZipBox::Delete(const TBoxItem* item) {
  // The returned owner is dropped here, which frees the item; the caller's pointer must not be
  // used afterwards.
  Remove(item);
  return true;
}

void TZipBox::Clear() { items_.clear(); }

bool TZipBox::ExtractToStream(const TBoxItem* item, TStream& stream) {
  LastError = ErrorText::Unexpected;
  if (!item) return false;
  LastError = ErrorText::OutOfMemory;
  try {
    TMemoryStream decoded(item->pD);
    if (item->pM == kZlibItem) {
      // The declared size becomes the limit for inflating, so it is checked first. An item that
      // declares 200 bytes but inflates to 201 is refused.
      if (item->pSize < 0 || item->pSize > kMaxItemBytes) return false;
      TZipHandler* handler = ZipHandler();
      if (!handler || !handler->Inflate(decoded, item->pSize, LastError)) return false;
    } else if (item->pM != kStoredItem) {
      LastError = ErrorText::UnsupportedEncoding;
      return false;
    }
    // Inflate has cleared LastError, so it is set again in case the write below raises. The target
    // stream is written only after decoding has succeeded.
    LastError = ErrorText::OutOfMemory;
    stream.WriteString(decoded.Bytes());
    LastError.clear();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TZipBox::ExtractToFile(const TBoxItem* item, const std::string& fileName, bool overwrite) {
  TSafeFileBatch batch;
  return AddToBatch(item, fileName, overwrite, batch) && CommitBatch(batch);
}

bool TZipBox::ExtractRange(int first, int last, const std::string& folder, bool usePaths, bool overwrite) {
  LastError = ErrorText::Empty;
  if (IsEmpty()) return false;
  LastError = ErrorText::PathNotFound;
  const std::string base = IncludeSlash(folder);
  if (!FolderExists(base)) return false;
  // With 10 items, a range of -5 to 99 becomes 0 to 9. A reversed range such as 7 to 3 selects
  // nothing and counts as success.
  first = ClampIndex(first);
  last = ClampIndex(last);
  if (last < first) {
    LastError.clear();
    return true;
  }
  LastError = ErrorText::BadFilename;
  // The whole range is checked before the loop, so a bad name in the last item also prevents the
  // folders and files of the earlier ones.
  if (!NamesStayInside(first, last, usePaths)) return false;
  TSafeFileBatch batch;
  bool extracted = true;
  for (int i = first; i <= last && extracted; ++i) {
    // Reported before the item is decoded: for items 3 to 6 the reports are 25, 50, 75 and 100,
    // the last one while item 6 is still to be done.
    DoProgress((i - first + 1) * 100 / (last - first + 1), i, kPhaseExtracting);
    const TBoxItem& item = *items_[static_cast<size_t>(i)];
    std::string target = base;
    if (usePaths && !item.pPath.empty()) {
      target += NativeSubPath(item.pPath);
      // Sub-folders are created at once and are not part of the batch, so they remain when a later
      // item or the commit fails.
      if (!FolderExists(target)) ForceFolders(target);
    }
    extracted = AddToBatch(&item, target + item.pName, overwrite, batch);
  }
  // The items before a failed one are still written; the first error is the one reported.
  const std::string error = LastError;
  const bool committed = CommitBatch(batch);
  if (!extracted) LastError = error;
  return extracted && committed;
}

bool TZipBox::AddToBatch(const TBoxItem* item, const std::string& fileName, bool overwrite, TSafeFileBatch& batch) {
  if (!overwrite && FileFound(fileName)) return true;
  LastError = ErrorText::OutOfMemory;
  TMemoryStream decoded;
  if (!ExtractToStream(item, decoded)) return false;
  TSafeWriteFailure failure = TSafeWriteFailure::kCreate;
  if (batch.Add(fileName, decoded.Bytes(), &failure)) return true;
  LastError = SafeWriteFailureText(failure);
  return false;
}

bool TZipBox::CommitBatch(TSafeFileBatch& batch) {
  TSafeWriteFailure failure = TSafeWriteFailure::kWrite;
  if (batch.Commit(&failure)) {
    LastError.clear();
    return true;
  }
  LastError = SafeWriteFailureText(failure);
  return false;
}

bool TZipBox::NamesStayInside(int first, int last, bool usePaths) const {
  for (int i = first; i <= last; ++i)
    if (!StaysInside(*items_[static_cast<size_t>(i)], usePaths)) return false;
  return true;
}

int TZipBox::ClampIndex(int index) const { return Clamp(index, 0, Count() - 1); }

void TZipBox::DoProgress(int percent, int index, int phase) {
  // The fields are set before the handler is called, since the handler receives only this box and
  // reads the report from it.
  Percent = Clamp(percent, 0, 100);
  ItemIndex = ClampIndex(index);
  Phase = phase;
  CallHandler(this, OnProgress);
}

TZipBox* ZipBox() { return ServiceInstance<TZipBox>(); }
