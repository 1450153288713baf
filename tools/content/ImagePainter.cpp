/*
 * Turns a line-by-line paint script into a strip of 0xAARRGGBB frames and saves it as PNG or JPEG.
 * Paint resets all state, cuts the text into lines, drops '#' comments and hands each line's words
 * to Command. Command either creates the canvas, changes the current paint or frame, or builds a
 * shape and passes it to Draw. Draw clips the shape's rows to the canvas and calls DrawInFrame for
 * one frame or all of them. DrawInFrame samples each row through Spans, sums exact horizontal
 * coverage in m_Coverage and blends PaintAt's colour over the pixel; a canvas must come before any
 * frame or shape command.
 */
#include "content/ImagePainter.h"

#include "content/ImageWriter.h"
#include "content/PackWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace lv::content {

namespace {

// Sample rows per pixel row; across a row the spans' exact overlap is used.
constexpr int kPaintSubRows = 4;
// Coordinates beyond this are refused: they only come from typing errors.
constexpr float kPaintMaxCoordinate = 1.0e6f;

// A word of the script in quotes followed by the rest of a message. Built by appending: GCC's
// -Wrestrict misjudges a literal added to a temporary string at -O2.
std::string Quoted(std::string_view word, std::string_view rest)
{
    std::string text;
    text.reserve(word.size() + rest.size() + 2);
    text += '\'';
    text += word;
    text += '\'';
    text += rest;
    return text;
}

// A word counts only if from_chars consumes all of it and the value is finite and within
// ±kPaintMaxCoordinate; "1.5x" fails because ptr stops short of end.
bool ParsePaintNumber(std::string_view word, float& out)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && std::fabs(out) <= kPaintMaxCoordinate;
}

// A whole unsigned number filling the word; a sign, a fraction or a value past the u32 range makes
// from_chars fail.
bool ParsePaintCount(std::string_view word, u32& out)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "AARRGGBB", or "RRGGBB" for an opaque colour.
bool ParsePaintColour(std::string_view word, u32& out)
{
    // The length test comes first, so short or seven-digit words are refused; eight hex digits
    // always fit a u32.
    if (word.size() != 8 && word.size() != 6)
        return false;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out, 16);
    if (ec != std::errc() || ptr != end)
        return false;
    // A six-digit value has a zero top byte, so OR-ing sets full alpha: "FF0000" becomes
    // 0xFFFF0000.
    if (word.size() == 6)
        out |= 0xFF000000u;
    return true;
}

// Each of the four 8-bit channels, alpha included, is interpolated on its own and rounded; between
// 0x00 and 0xFF at t = 0.5 a channel becomes lround(127.5) = 128.
u32 LerpColour(u32 a, u32 b, float t)
{
    u32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 255), cb = float((b >> shift) & 255);
        out |= u32(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// Source over destination, both with straight alpha; `alpha` is the source's effective alpha.
u32 BlendOver(u32 dst, u32 src, float alpha)
{
    // Zero coverage or a fully transparent paint leaves the destination as it is.
    if (alpha <= 0.0f)
        return dst;
    const float dstAlpha = float(dst >> 24) / 255.0f;
    // Alpha composes as "over": a source of 0.5 on a destination of 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75.
    const float outAlpha = alpha + dstAlpha * (1.0f - alpha);
    if (outAlpha <= 0.0f)
        return 0;
    u32 out = u32(std::lround(outAlpha * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float s = float((src >> shift) & 255), d = float((dst >> shift) & 255);
        // Both colours are straight, so each channel is weighted by its alpha and divided back by
        // the result's alpha; red 255 at 0.5 over an opaque pixel with red 0 gives 127.5, stored
        // as 128.
        const float c = (s * alpha + d * dstAlpha * (1.0f - alpha)) / outAlpha;
        out |= u32(std::clamp<s64>(std::lround(c), 0, 255)) << shift;
    }
    return out;
}

// Separators are spaces, tabs and carriage returns, so CRLF scripts split like LF ones; runs of
// separators give no empty words and a blank line gives an empty vector.
std::vector<std::string_view> SplitPaintWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

} // namespace

// Every call starts from nothing: size, frame selection and paint go back to their defaults, so a
// painter can be reused for another script.
bool CImagePainter::Paint(std::string_view text, std::string* error)
{
    m_Width = m_Height = m_FrameWidth = m_Frames = 0;
    m_Frame = -1;
    m_Paint = SPaint();
    m_Pixels.clear();
    size_t lineNumber = 0;
    size_t start = 0;
    // The `<=` makes the text after the last newline a line too, even an empty one; start then
    // passes text.size() and the loop ends. Empty text is one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Everything from the first '#' on is dropped, so colours are written without a '#'.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = SplitPaintWords(line);
        if (words.empty())
            continue;
        std::string what;
        // On the first failing command the partially painted pixels are discarded and the size
        // reset to zero; lines count from 1.
        if (!Command(words, what)) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + ": " + what;
            m_Pixels.clear();
            m_Width = m_Height = 0;
            return false;
        }
    }
    // A script of only blank or comment lines reaches this point without a canvas.
    if (m_Pixels.empty()) {
        if (error)
            *error = "no canvas";
        return false;
    }
    return true;
}

bool CImagePainter::PaintFile(const std::filesystem::path& file, std::string* error)
{
    // Binary mode keeps '\r' bytes, which SplitPaintWords treats as spaces.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot read " + file.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string message;
    if (Paint(text.str(), &message))
        return true;
    if (error)
        *error = file.string() + ": " + message;
    return false;
}

bool CImagePainter::WritePng(const std::filesystem::path& file, std::string* error) const
{
    std::vector<u8> png;
    // A ".jpg" target gets a baseline JPEG (alpha dropped); anything else a PNG.
    const bool jpeg = file.extension() == ".jpg";
    // JPEG at quality 90 in colour; PNG keeps the alpha channel.
    if (m_Pixels.empty() || !(jpeg ? EncodeJpeg(m_Width, m_Height, m_Pixels, 90, false, png)
                                   : EncodePngArgb(m_Width, m_Height, m_Pixels, true, png))) {
        if (error)
            *error = "cannot encode " + file.string();
        return false;
    }
    // A failure to create folders is not reported here; a path that still cannot be opened fails
    // in WriteDiskFile below.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (!WriteDiskFile(file, png)) {
        if (error)
            *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool CImagePainter::Command(const std::vector<std::string_view>& words, std::string& what)
{
    // Paint skips lines without words, so words[0] is the command name and count is the number of
    // its arguments.
    const std::string_view name = words[0];
    const size_t count = words.size() - 1;
    float v[6] = {};
    // Parses words[from] .. words[from + n - 1] into v[0] .. v[n - 1] and names the first word
    // that is not a number.
    auto numbers = [&](size_t from, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!ParsePaintNumber(words[from + i], v[i])) {
                what = Quoted(words[from + i], " is not a number");
                return false;
            }
        return true;
    };
    // Reports a wrong argument count, for example "'rect' takes 4 to 5 arguments".
    auto arguments = [&](size_t low, size_t high) {
        if (count >= low && count <= high)
            return true;
        what = Quoted(name, " takes ") + std::to_string(low) +
               (high == low ? std::string() : " to " + std::to_string(high)) + " arguments";
        return false;
    };

    if (name == "canvas") {
        u32 width = 0, height = 0, frames = 1;
        if (!arguments(2, 3))
            return false;
        if (!m_Pixels.empty()) {
            what = "a second canvas";
            return false;
        }
        if (!ParsePaintCount(words[1], width) || !ParsePaintCount(words[2], height) ||
            (count == 3 && !ParsePaintCount(words[3], frames))) {
            what = "the canvas needs whole numbers";
            return false;
        }
        // Each side and the strip width stay within kMaxSide and the whole strip within
        // m_MaxPixels; the u64 products keep width * frames * height from wrapping in u32. "canvas
        // 64 64 8" gives a 512 x 64 strip of 32768 pixels.
        if (width == 0 || height == 0 || frames == 0 || width > kMaxSide || height > kMaxSide ||
            frames > kMaxSide || u64(width) * frames > kMaxSide ||
            u64(width) * frames * height > m_MaxPixels) {
            what = "canvas size out of range";
            return false;
        }
        m_FrameWidth = width;
        m_Frames = frames;
        m_Width = width * frames;
        m_Height = height;
        m_Pixels.assign(size_t(m_Width) * m_Height, 0);
        // Coverage is kept for one frame at a time, so it is sized to the frame width, not the
        // strip width.
        m_Coverage.assign(width, 0.0f);
        return true;
    }
    if (name == "color") {
        if (!arguments(1, 1))
            return false;
        // A solid colour replaces any gradient.
        m_Paint = SPaint();
        if (!ParsePaintColour(words[1], m_Paint.colour)) {
            what = Quoted(words[1], " is not a colour");
            return false;
        }
        return true;
    }
    if (name == "gradient") {
        // Four coordinates, then two colours; m_Paint changes only once all six arguments have
        // parsed.
        if (!arguments(6, 6) || !numbers(1, 4))
            return false;
        SPaint paint;
        paint.gradient = true;
        paint.x0 = v[0], paint.y0 = v[1], paint.x1 = v[2], paint.y1 = v[3];
        if (!ParsePaintColour(words[5], paint.colour) || !ParsePaintColour(words[6], paint.colour1)) {
            what = "the gradient needs two colours";
            return false;
        }
        m_Paint = paint;
        return true;
    }
    // Everything below paints.
    if (m_Pixels.empty()) {
        what = Quoted(name, " before the canvas");
        return false;
    }
    if (name == "frame") {
        if (!arguments(1, 1))
            return false;
        u32 frame = 0;
        // "all" goes back to -1; a number must name an existing frame, 0 to m_Frames - 1.
        if (words[1] == "all") {
            m_Frame = -1;
        } else if (ParsePaintCount(words[1], frame) && frame < m_Frames) {
            m_Frame = s32(frame);
        } else {
            what = "no frame '" + std::string(words[1]) + "'";
            return false;
        }
        return true;
    }
    SShape shape;
    if (name == "fill") {
        if (!arguments(0, 0))
            return false;
        shape.kind = EShape::Fill;
    } else if (name == "rect") {
        // numbers(1, count) reads four or five numbers; without a radius v[4] stays 0 from its
        // initialiser.
        if (!arguments(4, 5) || !numbers(1, count))
            return false;
        if (v[2] < 0 || v[3] < 0 || v[4] < 0) {
            what = "a rectangle's size and radius cannot be negative";
            return false;
        }
        shape.kind = EShape::Rect;
        std::copy(v, v + 5, shape.v);
        // The radius is limited to half the smaller side: "rect 0 0 10 4 9" gets radius 2.
        shape.v[4] = std::min({shape.v[4], shape.v[2] / 2, shape.v[3] / 2});
    } else if (name == "ellipse") {
        if (!arguments(4, 4) || !numbers(1, 4))
            return false;
        if (v[2] < 0 || v[3] < 0) {
            what = "an ellipse's radii cannot be negative";
            return false;
        }
        shape.kind = EShape::Ellipse;
        std::copy(v, v + 4, shape.v);
    } else if (name == "polygon") {
        // The point list must be an even number of values, 6 to 2 * kMaxPolygonPoints; the points
        // go into shape.points rather than v.
        if (count < 6 || count % 2 != 0 || count > 2 * kMaxPolygonPoints) {
            what = "a polygon takes 3 to " + std::to_string(kMaxPolygonPoints) + " points";
            return false;
        }
        shape.kind = EShape::Polygon;
        shape.points.resize(count);
        for (size_t i = 0; i < count; ++i)
            if (!ParsePaintNumber(words[1 + i], shape.points[i])) {
                what = Quoted(words[1 + i], " is not a number");
                return false;
            }
    } else {
        what = "unknown command '" + std::string(name) + "'";
        return false;
    }
    // Only shape commands get here, and the check above ensures a canvas exists.
    Draw(shape);
    return true;
}

void CImagePainter::Spans(const SShape& shape, float y, std::vector<float>& out) const
{
    // The output holds pairs of x values, start and end of each covered interval at height y in
    // frame coordinates; an empty output means nothing is covered.
    out.clear();
    const float* v = shape.v;
    switch (shape.kind) {
    case EShape::Fill:
        out.insert(out.end(), {0.0f, float(m_FrameWidth)});
        break;
    case EShape::Rect: {
        const float top = v[1], bottom = v[1] + v[3], radius = v[4];
        if (y < top || y >= bottom)
            break;
        float inset = 0;
        // corner is how far y lies inside the top or bottom rounding band; the inset follows the
        // circle: radius 4, one pixel below the top gives corner 3 and inset 4 - sqrt(16 - 9) ≈
        // 1.35.
        const float corner =
            y < top + radius ? top + radius - y : (y > bottom - radius ? y - (bottom - radius) : 0.0f);
        if (corner > 0)
            inset = radius - std::sqrt(std::max(0.0f, radius * radius - corner * corner));
        out.insert(out.end(), {v[0] + inset, v[0] + v[2] - inset});
        break;
    }
    case EShape::Ellipse: {
        // An ellipse with a zero radius covers nothing.
        if (v[2] <= 0 || v[3] <= 0)
            break;
        // dy is y relative to the centre in units of the vertical radius, so at the centre half
        // equals the horizontal radius.
        const float dy = (y - v[1]) / v[3];
        if (dy <= -1 || dy >= 1)
            break;
        const float half = v[2] * std::sqrt(1 - dy * dy);
        out.insert(out.end(), {v[0] - half, v[0] + half});
        break;
    }
    case EShape::Polygon: {
        const std::vector<float>& p = shape.points;
        const size_t n = p.size() / 2;
        // Each edge crossing the line adds one x, j trailing i to close the polygon. The half-open
        // test counts a shared vertex once and skips horizontal edges, so yj - yi is never zero.
        // After sorting, consecutive pairs are the inside intervals of the even-odd rule.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
            if ((yi <= y) != (yj <= y))
                out.push_back(xi + (y - yi) * (xj - xi) / (yj - yi));
        }
        std::sort(out.begin(), out.end());
        break;
    }
    }
}

void CImagePainter::Draw(const SShape& shape)
{
    // Fill takes the full canvas height; other shapes take their vertical extent first.
    float top = 0, bottom = float(m_Height);
    const float* v = shape.v;
    if (shape.kind == EShape::Rect) {
        top = v[1], bottom = v[1] + v[3];
    } else if (shape.kind == EShape::Ellipse) {
        top = v[1] - v[3], bottom = v[1] + v[3];
    } else if (shape.kind == EShape::Polygon) {
        // The polygon's y values are the odd entries, starting at points[1].
        top = bottom = shape.points[1];
        for (size_t i = 1; i < shape.points.size(); i += 2) {
            top = std::min(top, shape.points[i]);
            bottom = std::max(bottom, shape.points[i]);
        }
    }
    top = std::max(top, 0.0f);
    bottom = std::min(bottom, float(m_Height));
    // A shape wholly above or below the canvas draws nothing.
    if (top >= bottom)
        return;
    if (m_Frame >= 0) {
        DrawInFrame(shape, u32(m_Frame), top, bottom);
        return;
    }
    for (u32 frame = 0; frame < m_Frames; ++frame)
        DrawInFrame(shape, frame, top, bottom);
}

void CImagePainter::DrawInFrame(const SShape& shape, u32 frame, float top, float bottom)
{
    // Rows run from the floor of top to the ceiling of bottom: top 1.5 and bottom 3.2 cover rows
    // 1, 2 and 3.
    const u32 firstRow = u32(top), endRow = std::min(m_Height, u32(std::ceil(bottom)));
    const float width = float(m_FrameWidth);
    for (u32 row = firstRow; row < endRow; ++row) {
        // low and high track the pixels any span touched, so only those are blended.
        std::fill(m_Coverage.begin(), m_Coverage.end(), 0.0f);
        u32 low = m_FrameWidth, high = 0;
        for (int sub = 0; sub < kPaintSubRows; ++sub) {
            // The sample heights are row + 0.125, 0.375, 0.625 and 0.875.
            Spans(shape, float(row) + (float(sub) + 0.5f) / kPaintSubRows, m_Spans);
            for (size_t i = 0; i + 1 < m_Spans.size(); i += 2) {
                const float a = std::clamp(m_Spans[i], 0.0f, width),
                            b = std::clamp(m_Spans[i + 1], 0.0f, width);
                if (b <= a)
                    continue;
                // A span ending on a whole number leaves that pixel alone: [1.25, 3.0) gives pixel
                // 1 an overlap of 0.75 and pixel 2 an overlap of 1, each divided by kPaintSubRows.
                const u32 first = u32(a), last = std::min(m_FrameWidth - 1, u32(std::ceil(b)) - 1);
                for (u32 x = first; x <= last; ++x) {
                    const float overlap = std::min(b, float(x + 1)) - std::max(a, float(x));
                    if (overlap > 0)
                        m_Coverage[x] += overlap / kPaintSubRows;
                }
                low = std::min(low, first);
                high = std::max(high, last + 1);
            }
        }
        // line points at this frame's first pixel in the strip row, so x stays frame-relative.
        u32* line = m_Pixels.data() + size_t(row) * m_Width + size_t(frame) * m_FrameWidth;
        for (u32 x = low; x < high; ++x) {
            // The clamp keeps float sums just above 1 from raising the alpha.
            const float coverage = std::min(m_Coverage[x], 1.0f);
            if (coverage <= 0.0f)
                continue;
            const u32 colour = PaintAt(float(x) + 0.5f, float(row) + 0.5f);
            // The effective alpha is the paint's own alpha times the pixel's coverage.
            line[x] = BlendOver(line[x], colour, float(colour >> 24) / 255.0f * coverage);
        }
    }
}

// A gradient projects the pixel centre onto the axis from (x0, y0) to (x1, y1), clamped to 0 .. 1:
// from (0, 0) to (10, 0) a pixel centre at x 2.5 gives t = 0.25. A zero-length axis uses the first
// colour throughout.
u32 CImagePainter::PaintAt(float x, float y) const
{
    if (!m_Paint.gradient)
        return m_Paint.colour;
    const float dx = m_Paint.x1 - m_Paint.x0, dy = m_Paint.y1 - m_Paint.y0;
    const float length = dx * dx + dy * dy;
    const float t =
        length > 0 ? std::clamp(((x - m_Paint.x0) * dx + (y - m_Paint.y0) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return LerpColour(m_Paint.colour, m_Paint.colour1, t);
}

} // namespace lv::content
