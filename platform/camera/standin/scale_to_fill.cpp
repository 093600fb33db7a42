#include "scale_to_fill.h"

#include <algorithm>
#include <cmath>

namespace camera::standin {
namespace {

// Keys' cubic with a = -0.5 (Catmull-Rom), support [-2, 2].
float catmullRom(float x) {
  x = std::fabs(x);
  if (x < 1.0f) return (1.5f * x - 2.5f) * x * x + 1.0f;
  if (x < 2.0f) return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
  return 0.0f;
}

// For one output axis: which source samples each output sample reads, and
// with which normalised weights.
struct Taps {
  std::vector<size_t> first;    // per output sample: first source index
  std::vector<size_t> count;    // per output sample: number of taps
  std::vector<size_t> offset;   // per output sample: index into weights
  std::vector<float> weights;
};

Taps taps(size_t sourceSize, size_t targetSize) {
  const double scale = static_cast<double>(targetSize) / static_cast<double>(sourceSize);
  const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;  // filter widening when shrinking
  const double support = 2.0 * stretch;
  Taps t;
  t.first.resize(targetSize);
  t.count.resize(targetSize);
  t.offset.resize(targetSize);
  for (size_t i = 0; i < targetSize; ++i) {
    const double centre = (static_cast<double>(i) + 0.5) / scale;  // in source coordinates
    const long lo = std::max(0L, static_cast<long>(std::floor(centre - support)));
    const long hi = std::min(static_cast<long>(sourceSize) - 1, static_cast<long>(std::ceil(centre + support)));
    t.first[i] = static_cast<size_t>(lo);
    t.offset[i] = t.weights.size();
    float sum = 0.0f;
    for (long j = lo; j <= hi; ++j) {
      const float w = catmullRom(static_cast<float>((static_cast<double>(j) + 0.5 - centre) / stretch));
      t.weights.push_back(w);
      sum += w;
    }
    t.count[i] = static_cast<size_t>(hi - lo + 1);
    if (sum != 0.0f) {
      for (size_t k = 0; k < t.count[i]; ++k) t.weights[t.offset[i] + k] /= sum;
    }
  }
  return t;
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// The source rows the vertical pass reads, each already scaled across to the
// target width: source row r sits in slot r % slots. Output rows read windows
// of source rows that only move down, so a source row is scaled across once
// and its slot is reused once no later window reaches back to it; the rows
// held are at most the widest window, never the whole picture.
class ScaledRows {
 public:
  ScaledRows(const RgbaImage& source, size_t width, size_t slots)
      : source_(source),
        width_(width),
        across_(taps(source.width, width)),
        premultiplied_(source.width * 4),
        rows_(slots * width * 4),
        slots_(slots) {}

  // Makes rows [first, end) available, scaling across those not held yet.
  void hold(size_t first, size_t end) {
    next_ = std::max(next_, first);
    for (; next_ < end; ++next_) scaleAcross(next_);
  }
  const float* row(size_t y) const { return &rows_[(y % slots_) * width_ * 4]; }

 private:
  // Premultiplied floats, so that transparent pixels do not bleed colour.
  void scaleAcross(size_t y) {
    const uint8_t* in = &source_.pixels[y * source_.width * 4];
    for (size_t x = 0; x < source_.width; ++x, in += 4) {
      const float alpha = in[3] / 255.0f;
      premultiplied_[x * 4 + 0] = in[0] * alpha;
      premultiplied_[x * 4 + 1] = in[1] * alpha;
      premultiplied_[x * 4 + 2] = in[2] * alpha;
      premultiplied_[x * 4 + 3] = in[3];
    }
    float* row = &rows_[(y % slots_) * width_ * 4];
    for (size_t x = 0; x < width_; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const float* w = &across_.weights[across_.offset[x]];
      const float* px = &premultiplied_[across_.first[x] * 4];
      for (size_t k = 0; k < across_.count[x]; ++k, px += 4) {
        for (int c = 0; c < 4; ++c) acc[c] += w[k] * px[c];
      }
      std::copy(acc, acc + 4, row + x * 4);
    }
  }

  const RgbaImage& source_;
  const size_t width_;
  const Taps across_;
  std::vector<float> premultiplied_;  // one source row
  std::vector<float> rows_;
  const size_t slots_;
  size_t next_ = 0;  // the first source row not scaled across yet
};

}  // namespace

BgraImage scaleToFill(const RgbaImage& source, size_t width, size_t height) {
  BgraImage out;
  if (source.width == 0 || source.height == 0 || width == 0 || height == 0 ||
      source.pixels.size() < source.width * source.height * 4) {
    return out;
  }
  // Vertical pass: to target height, then to BGRA bytes over black.
  const Taps down = taps(source.height, height);
  ScaledRows rows(source, width, *std::max_element(down.count.begin(), down.count.end()));
  out.width = width;
  out.height = height;
  out.pixels.resize(width * height * 4);
  std::vector<float> acc(width * 4);
  for (size_t y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    rows.hold(down.first[y], down.first[y] + down.count[y]);
    const float* w = &down.weights[down.offset[y]];
    for (size_t k = 0; k < down.count[y]; ++k) {
      const float* row = rows.row(down.first[y] + k);
      for (size_t i = 0; i < width * 4; ++i) acc[i] += w[k] * row[i];
    }
    uint8_t* target = &out.pixels[y * width * 4];
    for (size_t x = 0; x < width; ++x) {
      target[x * 4 + 0] = toByte(acc[x * 4 + 2]);
      target[x * 4 + 1] = toByte(acc[x * 4 + 1]);
      target[x * 4 + 2] = toByte(acc[x * 4 + 0]);
      target[x * 4 + 3] = 255;
    }
  }
  return out;
}

}  // namespace camera::standin
