// The packed file store: a run of item records read from a stream (also from inside the
// pixel bytes of a BMP stream), the lookup of an item, and its extraction into a stream or
// into files below a folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "platform/Types.h"
#include "support/BoxItem.h"

class TSafeFileBatch;

class TZipBox : public TObject {
 public:
  static constexpr int kMaxItems = 10002;
  // Where a store lies inside a BMP stream: after 54 bytes of headers and 100 pixel bytes.
  static constexpr int64_t kOffsetInBitmap = 154;
  // The largest decoded size an item may declare: more than any BMP within the pixel budget.
  static constexpr int64_t kMaxItemBytes = int64_t{1} << 30;

  // Kinds of progress report.
  static constexpr int kPhaseExtracting = 2;
  static constexpr int kPhaseLoading = 4;

  TZipBox();
  ~TZipBox() override;
  TZipBox(const TZipBox&) = delete;
  TZipBox& operator=(const TZipBox&) = delete;

  // Reads item records from the stream's position (first pass), or else from 154 bytes
  // further on (second pass). Without append the box is cleared first. True when the last
  // pass added at least one item; false also when the box filled up during the load.
  bool LoadFromStream(TStream& stream, bool append);

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return Count() < 1; }
  // The item at index 0 .. Count()-1; nullptr outside.
  TBoxItem* Items(int index) const;
  // The first item whose name (and, unless path is "*", path) equals the given ones,
  // letters a-z compared without case; -1 when none. An empty name finds nothing.
  int IndexOf(const std::string& name, const std::string& path) const;
  // The slot of that very item object; -1 when absent.
  int IndexOfItem(const TBoxItem* item) const;

  // Takes the item into the box, replacing (and freeing) an item of the same name and path;
  // item is then empty. False (item kept by the caller) when it is already in the box or
  // the box is full. A null item gives true.
  bool Add(std::unique_ptr<TBoxItem>& item);
  // Takes the item out of the box and hands it back; nullptr when it is null or absent.
  std::unique_ptr<TBoxItem> Remove(const TBoxItem* item);
  // Takes the item out of the box and frees it; true also when it was null or absent.
  bool Delete(const TBoxItem* item);
  // Frees every item.
  void Clear();

  // Appends the item's decoded bytes at the stream's position.
  bool ExtractToStream(const TBoxItem* item, TStream& stream);
  // Writes the decoded item as fileName, atomically and synced to disk; an existing file stays
  // untouched unless overwrite is set (true, nothing decoded).
  bool ExtractToFile(const TBoxItem* item, const std::string& fileName, bool overwrite);
  // Extracts items first .. last (limited to the box) into folder, which must exist; with
  // usePaths each item goes into its sub-folder, created when missing. An item whose name or
  // used path could lead outside the folder fails the whole range before anything is written.
  // Each file is replaced atomically, and all of them are synced to disk with one sync at the
  // end; after a failed item the items before it are still written.
  bool ExtractRange(int first, int last, const std::string& folder, bool usePaths, bool overwrite);

  // The index limited to 0 .. Count()-1.
  int ClampIndex(int index) const;
  // Stores the report (percent limited to 0..100, index clamped) and calls OnProgress.
  void DoProgress(int percent, int index, int phase);

  int32_t Percent = 0;
  int32_t ItemIndex = -1;
  int32_t Phase = 0;
  TNotifyEvent OnProgress;
  // Why the last operation failed; the extractions leave it empty when they succeed.
  std::string LastError;

 private:
  // Decodes the item and adds it to the batch as fileName, unless it exists and overwrite is
  // off (true then, nothing decoded).
  bool AddToBatch(const TBoxItem* item, const std::string& fileName, bool overwrite, TSafeFileBatch& batch);
  // Commits the batch; LastError says why when that failed.
  bool CommitBatch(TSafeFileBatch& batch);
  // One pass of LoadFromStream from position; false as soon as the box refused an item.
  // added counts the items the pass added.
  bool LoadPass(TStream& stream, int64_t start, int64_t position, int& added);
  // Whether every item of first .. last can be written below the folder.
  bool NamesStayInside(int first, int last, bool usePaths) const;

  std::vector<std::unique_ptr<TBoxItem>> items_;
};

// The one TZipBox, created on first use; nullptr when it cannot be created.
TZipBox* ZipBox();
