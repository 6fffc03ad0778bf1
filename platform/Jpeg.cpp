// JPEG compression and decompression through libjpeg, with an error manager that returns
// to the caller (setjmp and longjmp) instead of ending the process.
#include "platform/Jpeg.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/ErrorTexts.h"
#include "platform/PixelBudget.h"

namespace {

// Progressive files with more scans than this are treated as damaged: real files have a
// dozen or so, and each scan costs a pass over the whole picture.
constexpr int kMaxScans = 500;
// libjpeg's own working memory beyond the output picture (coefficient buffers).
constexpr long kMaxLibraryMemory = 1L << 30;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailWith(j_common_ptr cinfo, const char* text) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(manager->message, sizeof manager->message, "%s", text);
  std::longjmp(manager->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  FailWith(cinfo, text);
}

// Warnings (damaged data the library can step over) are not printed.
void OutputMessage(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    FailWith(cinfo, "Too many scans in JPEG file");
}

void InstallErrorManager(jpeg_error_mgr& pub) {
  jpeg_std_error(&pub);
  pub.error_exit = ErrorExit;
  pub.output_message = OutputMessage;
}

// Where compressed bytes go: a libjpeg destination set up on the compressor.
using AttachDestination = void (*)(j_compress_ptr cinfo, void* context);

// A destination that hands the compressed bytes to a stream in blocks as they are made, so
// that no whole JPEG file is held in memory. A block the stream does not take whole ends the
// compression with an error.
struct StreamDestination {
  static constexpr size_t kBlock = 65536;
  jpeg_destination_mgr pub;
  TStream* stream;
  JOCTET block[kBlock];

  static void Attach(j_compress_ptr cinfo, void* context) {
    auto* self = static_cast<StreamDestination*>(context);
    self->pub.init_destination = Start;
    self->pub.empty_output_buffer = BlockFull;
    self->pub.term_destination = Finish;
    cinfo->dest = &self->pub;
  }
  static StreamDestination& Of(j_compress_ptr cinfo) { return *reinterpret_cast<StreamDestination*>(cinfo->dest); }
  static void Start(j_compress_ptr cinfo) {
    StreamDestination& self = Of(cinfo);
    self.pub.next_output_byte = self.block;
    self.pub.free_in_buffer = kBlock;
  }
  static boolean BlockFull(j_compress_ptr cinfo) {
    Write(cinfo, kBlock);
    Start(cinfo);
    return TRUE;
  }
  static void Finish(j_compress_ptr cinfo) { Write(cinfo, kBlock - Of(cinfo).pub.free_in_buffer); }
  static void Write(j_compress_ptr cinfo, size_t count) {
    StreamDestination& self = Of(cinfo);
    bool written = false;
    try {
      written = self.stream->Write(self.block, static_cast<int64_t>(count)) == static_cast<int64_t>(count);
    } catch (...) {
    }
    if (!written && count > 0) FailWith(reinterpret_cast<j_common_ptr>(cinfo), "JPEG data could not be written");
  }
};

struct MemoryDestination {
  unsigned char** out;
  unsigned long* outSize;
  static void Attach(j_compress_ptr cinfo, void* context) {
    auto* self = static_cast<MemoryDestination*>(context);
    jpeg_mem_dest(cinfo, self->out, self->outSize);
  }
};

// The libjpeg part of compression; longjmp lands here, so it holds no C++ objects.
bool RunCompress(const TBitmap& bitmap, int quality, AttachDestination attach, void* destination, char* message) {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
  cinfo.err = &errors.pub;
  InstallErrorManager(errors.pub);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_compress(&cinfo);
  attach(&cinfo, destination);
  cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.Bits() + static_cast<size_t>(cinfo.next_scanline) * bitmap.RowBytes());
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Every row of the picture is decompressed into it next.
bool TryResize(TBitmap& bitmap, int width, int height) noexcept {
  try {
    bitmap.SetSizeUninitialised(width, height);
    return true;
  } catch (...) {
    return false;
  }
}

// A row of CMYK pixels (as libjpeg gives CMYK and YCCK files) as blue, green and red. The
// inks are taken as stored inverted (255: none), as print software writes them, whether or
// not the file has an Adobe marker: djpeg and ImageMagick read every such file that way.
void InksToBgr(const JSAMPLE* inks, uint8_t* bgr, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, inks += 4, bgr += 3) {
    const int key = inks[3];
    for (int i = 0; i < 3; ++i) bgr[2 - i] = static_cast<uint8_t>((inks[i] * key + 127) / 255);
  }
}

// Where compressed bytes come from: a libjpeg source set up on the decompressor.
using AttachSource = void (*)(j_decompress_ptr cinfo, void* context);

struct MemorySource {
  const std::string* jpeg;
  static void Attach(j_decompress_ptr cinfo, void* context) {
    const std::string& jpeg = *static_cast<MemorySource*>(context)->jpeg;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
  }
};

// A source that reads the stream in blocks as libjpeg asks for them, so that a file is read
// only as far as its markers and scans go, and never held whole; skipped segments are
// stepped over without being read. The end of the stream reads as an end-of-image marker,
// as it does for a file in memory.
struct StreamSource {
  static constexpr size_t kBlock = 65536;
  jpeg_source_mgr pub;
  TStream* stream;
  JOCTET block[kBlock];

  static void Attach(j_decompress_ptr cinfo, void* context) {
    auto* self = static_cast<StreamSource*>(context);
    self->pub.init_source = [](j_decompress_ptr) {};
    self->pub.fill_input_buffer = Fill;
    self->pub.skip_input_data = Skip;
    self->pub.resync_to_restart = jpeg_resync_to_restart;
    self->pub.term_source = [](j_decompress_ptr) {};
    self->pub.bytes_in_buffer = 0;
    self->pub.next_input_byte = nullptr;
    cinfo->src = &self->pub;
  }
  static StreamSource& Of(j_decompress_ptr cinfo) { return *reinterpret_cast<StreamSource*>(cinfo->src); }
  static boolean Fill(j_decompress_ptr cinfo) {
    StreamSource& self = Of(cinfo);
    int64_t got = 0;
    try {
      got = self.stream->Read(self.block, kBlock);
    } catch (...) {
    }
    if (got <= 0) {
      self.block[0] = 0xFF;
      self.block[1] = JPEG_EOI;
      got = 2;
    }
    self.pub.next_input_byte = self.block;
    self.pub.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
  }
  static void Skip(j_decompress_ptr cinfo, long count) {
    StreamSource& self = Of(cinfo);
    if (count <= 0) return;
    const auto skip = static_cast<size_t>(count);
    if (skip <= self.pub.bytes_in_buffer) {
      self.pub.next_input_byte += skip;
      self.pub.bytes_in_buffer -= skip;
      return;
    }
    const int64_t beyond = static_cast<int64_t>(skip - self.pub.bytes_in_buffer);
    self.pub.bytes_in_buffer = 0;
    try {
      const int64_t target = self.stream->Position() + beyond;
      if (!self.stream->Seek(std::min(target, self.stream->Size()))) self.stream->Seek(self.stream->Size());
    } catch (...) {
    }
  }
};

// The libjpeg part of decompression into work, which the caller owns.
bool RunDecompress(AttachSource attach, void* source, TBitmap& work, char* message) {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  jpeg_progress_mgr progress{};
  cinfo.err = &errors.pub;
  InstallErrorManager(errors.pub);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
  progress.progress_monitor = LimitScans;
  cinfo.progress = &progress;
  attach(&cinfo, source);
  jpeg_read_header(&cinfo, TRUE);
  if (!WithinPixelBudget(cinfo.image_width, cinfo.image_height))
    FailWith(reinterpret_cast<j_common_ptr>(&cinfo), ErrorText::OutOfMemory);
  const bool inked = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = inked ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&cinfo);
  if (!WithinPixelBudget(cinfo.output_width, cinfo.output_height) || cinfo.output_components != (inked ? 4 : 3))
    FailWith(reinterpret_cast<j_common_ptr>(&cinfo), ErrorText::OutOfMemory);
  if (!TryResize(work, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height)))
    FailWith(reinterpret_cast<j_common_ptr>(&cinfo), ErrorText::OutOfMemory);
  // Freed with the decompressor, so a failure part way leaks nothing.
  JSAMPARRAY inks =
      inked ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1)
            : nullptr;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = work.Bits() + static_cast<size_t>(cinfo.output_scanline) * work.RowBytes();
    if (!inked) {
      jpeg_read_scanlines(&cinfo, &row, 1);
      continue;
    }
    jpeg_read_scanlines(&cinfo, inks, 1);
    InksToBgr(inks[0], row, cinfo.output_width);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Decompresses from the source into bitmap, which keeps its picture on failure.
bool Decompress(AttachSource attach, void* source, TBitmap& bitmap, std::string& error, std::string* cause) {
  try {
    TBitmap work;
    char message[JMSG_LENGTH_MAX] = {};
    if (!RunDecompress(attach, source, work, message)) {
      const bool overBudget = std::strcmp(message, ErrorText::OutOfMemory) == 0;
      error = overBudget ? ErrorText::OutOfMemory : ErrorText::UnknownFormat;
      if (cause && !overBudget) *cause = message;
      return false;
    }
    work.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.Swap(work);
  } catch (const std::exception&) {
    error = ErrorText::OutOfMemory;
    return false;
  }
  error.clear();
  return true;
}

}  // namespace

bool CompressJpeg(const TBitmap& bitmap, int quality, std::string& jpeg, std::string& error) {
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  char message[JMSG_LENGTH_MAX] = {};
  MemoryDestination destination{&out, &outSize};
  const bool ok = RunCompress(bitmap, std::clamp(quality, 1, 100), MemoryDestination::Attach, &destination, message);
  try {
    if (ok) jpeg.assign(reinterpret_cast<const char*>(out), outSize);
    error = ok ? "" : message;
  } catch (const std::exception&) {
    std::free(out);
    error = ErrorText::OutOfMemory;
    return false;
  }
  std::free(out);
  return ok;
}

bool WriteJpeg(const TBitmap& bitmap, int quality, TStream& stream, std::string& error) {
  char message[JMSG_LENGTH_MAX] = {};
  try {
    auto destination = std::make_unique<StreamDestination>();
    destination->stream = &stream;
    const bool ok =
        RunCompress(bitmap, std::clamp(quality, 1, 100), StreamDestination::Attach, destination.get(), message);
    error = ok ? "" : message;
    return ok;
  } catch (const std::exception&) {
    error = "Out of memory";
    return false;
  }
}

bool DecompressJpeg(const std::string& jpeg, TBitmap& bitmap, std::string& error, std::string* cause) {
  MemorySource source{&jpeg};
  return Decompress(MemorySource::Attach, &source, bitmap, error, cause);
}

bool ReadJpeg(TStream& stream, TBitmap& bitmap, std::string& error, std::string* cause) {
  try {
    auto source = std::make_unique<StreamSource>();
    source->stream = &stream;
    return Decompress(StreamSource::Attach, source.get(), bitmap, error, cause);
  } catch (const std::exception&) {
    error = ErrorText::OutOfMemory;
    return false;
  }
}

void TJPEGImage::SetCompressionQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

void TJPEGImage::Assign(const TGraphic& source) {
  if (&source == this) return;
  AssignPicture(source);
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) quality_ = jpeg->quality_;
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  std::string error;
  std::string cause;
  if (!ReadJpeg(stream, MutableBitmap(), error, &cause)) throw EInvalidGraphic(cause.empty() ? error : cause);
}

void TJPEGImage::SaveToStream(TStream& stream) {
  std::string error;
  if (!WriteJpeg(Bitmap(), quality_, stream, error)) throw EInvalidGraphic(error);
}
