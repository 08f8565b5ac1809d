// brawl_sound DIR CLIP...: renders each clip with the game's synthesis (the
// soundtrack's arrangements in stereo, every other clip in mono) and writes it
// as DIR/<clip>.ogg, Ogg Vorbis (run by the build). The same build makes the
// same bytes: the stream's serial number is fixed and nothing in the file
// depends on the time.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/sound_file.h"
#include "frontend/soundtrack.h"
#include "frontend/synth.h"

namespace {

namespace fe = brawl::fe;

// About 110 kbit/s for the stereo soundtrack: nothing a player hears lost.
constexpr float kQuality = 0.4f;
constexpr int kSerial = 0x42524157;
// The clips' level as they were always played: 16-bit samples at 32000 full.
constexpr float kClipLevel = 32000.0f / 32768.0f;
constexpr int kBlockFrames = 1024;

// `samples` interleaved, `channels` a frame, as one Ogg Vorbis stream.
bool encode(const std::vector<float>& samples, int channels, std::ofstream& out,
            std::string* error) {
  const long frames = static_cast<long>(samples.size() / static_cast<std::size_t>(channels));
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, fe::kSoundRate, kQuality) != 0) {
    vorbis_info_clear(&vi);
    *error = "the encoder does not take this format";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, fe::kFramesComment, std::to_string(frames).c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, kSerial);

  ogg_page page;
  auto write = [&] {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // The sound starts on a page of its own, as players expect.
  while (ogg_stream_flush(&os, &page)) write();

  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) write();
      }
    }
  };
  for (long at = 0; at < frames; at += kBlockFrames) {
    const long n = std::min<long>(kBlockFrames, frames - at);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (long f = 0; f < n; ++f)
      for (int c = 0; c < channels; ++c)
        buffer[c][f] = samples[static_cast<std::size_t>((at + f) * channels + c)];
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);  // the end of the stream
  drain();
  while (ogg_stream_flush(&os, &page)) write();

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!out) *error = "cannot write";
  return static_cast<bool>(out);
}

// The clip's samples as the game plays them, and their channels.
std::vector<float> render(const std::string& clip, int* channels) {
  std::vector<float> s;
  if (fe::isMusic(clip)) {
    *channels = 2;
    s = fe::composeMusic(clip, fe::kSoundRate);
    for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
  } else {
    *channels = 1;
    s = fe::synthesize(clip, fe::kSoundRate);
    for (float& v : s) v = std::clamp(v, -1.0f, 1.0f) * kClipLevel;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: brawl_sound DIR CLIP...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int i = 2; i < argc; ++i) {
    const std::string clip = argv[i];
    if (!fe::plainClipName(clip)) {
      std::fprintf(stderr, "brawl_sound: \"%s\" cannot be a file name (A-Z, a-z, 0-9, _ and -)\n",
                   clip.c_str());
      return 2;
    }
    int channels = 1;
    const std::vector<float> samples = render(clip, &channels);
    // Written aside and renamed, so that a build stopped half way leaves no
    // half a file that looks made.
    const std::filesystem::path file = fe::soundFile(dir, clip);
    std::filesystem::path part = file;
    part += ".part";
    std::string error = "cannot write";
    bool ok = false;
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      ok = out && encode(samples, channels, out, &error);
    }
    if (ok) {
      std::filesystem::rename(part, file, ec);
      ok = !ec;
      error = "cannot rename into place";
    }
    if (!ok) {
      std::filesystem::remove(part, ec);
      std::fprintf(stderr, "brawl_sound: %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
