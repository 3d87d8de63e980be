/*
 * Encodes an AudioBuffer into an Ogg Vorbis file with libvorbis. Samples go in by chunks and come
 * out as analysis blocks, then packets, then Ogg pages that are written at once. The three header
 * packets must precede all audio, and a zero-length chunk tells the encoder that the stream is
 * over. Encoder holds the library state, so an early return needs no cleanup of its own.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

#include "Rng.h"

namespace soundgen {

namespace {

// Owns the libvorbis/libogg state so every exit path releases it.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // These flags tell the destructor what was set up, since Write can return before the analysis
  // and stream states exist.
  bool dspReady = false;
  bool streamReady = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  // Tears down in reverse order; the info goes last because the analysis state refers to it.
  ~Encoder() {
    if (streamReady) ogg_stream_clear(&stream);
    if (dspReady) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // A copy would make two destructors free the same library memory.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

void WritePage(std::ofstream& file, const ogg_page& page) {
  file.write(reinterpret_cast<const char*>(page.header), page.header_len);
  file.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

bool OggWriter::Write(const AudioBuffer& buffer, const std::filesystem::path& path, float quality,
                      std::string& error) {
  Encoder enc;
  if (vorbis_encode_init_vbr(&enc.info, buffer.Channels(), buffer.Rate(), quality) != 0) {
    error = "the Vorbis encoder refused " + std::to_string(buffer.Channels()) + " channels at " +
            std::to_string(buffer.Rate()) + " Hz for " + path.string();
    return false;
  }
  vorbis_comment_add_tag(&enc.comment, "TITLE", path.stem().string().c_str());
  vorbis_analysis_init(&enc.dsp, &enc.info);
  vorbis_block_init(&enc.dsp, &enc.block);
  enc.dspReady = true;
  const auto serial = static_cast<int>(Rng::SeedFor(path.filename().string()) & 0x7FFFFFFF);
  ogg_stream_init(&enc.stream, serial);
  enc.streamReady = true;

  // Opened only after the encoder accepts the format, so a refused rate or channel count does not
  // truncate an existing file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot open " + path.string() + " for writing";
    return false;
  }

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &headerComment);
  ogg_stream_packetin(&enc.stream, &headerCode);
  ogg_page page;
  // The audio must start on a fresh page.
  while (ogg_stream_flush(&enc.stream, &page) != 0) WritePage(file, page);

  const std::size_t chunk = 1024;
  std::size_t done = 0;
  bool ended = false;
  while (!ended) {
    // `done` never passes Frames(), so the unsigned subtraction cannot wrap. 2500 frames go in as
    // 1024, 1024, 452 and then 0.
    const std::size_t count = std::min(chunk, buffer.Frames() - done);
    if (count == 0) {
      vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
    } else {
      float** in = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(count));
      for (int c = 0; c < buffer.Channels(); ++c) {
        for (std::size_t i = 0; i < count; ++i) {
          in[c][i] = static_cast<float>(std::clamp(buffer.At(c, done + i), -1.0, 1.0));
        }
      }
      vorbis_analysis_wrote(&enc.dsp, static_cast<int>(count));
      done += count;
    }
    // A chunk may complete no block or several, so this drains whatever is ready before more
    // samples go in.
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
      vorbis_analysis(&enc.block, nullptr);
      vorbis_bitrate_addblock(&enc.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
        ogg_stream_packetin(&enc.stream, &packet);
        while (ogg_stream_pageout(&enc.stream, &page) != 0) {
          WritePage(file, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Leaves after the end-of-stream pass even if no final page was seen; the flush below writes
    // any remainder.
    if (count == 0) ended = true;
  }
  while (ogg_stream_flush(&enc.stream, &page) != 0) WritePage(file, page);

  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace soundgen
