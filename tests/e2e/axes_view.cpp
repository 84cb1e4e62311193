/*
 * Checks screenshots against the viewer's reference frame, built here as world-space line segments
 * and projected through a camera built the way the viewer's model gives it. showsFrameFrom samples
 * each projected segment every half pixel, wants grey near every sample, wants every grey pixel
 * near some sample and no face colour in view. Only when that fails does it call bestFittingView,
 * which scores views on a grid with a chamfer distance map and refines the grid twice around the
 * best. The segment list is built once and shared by every caller.
 */
#include "e2e/axes_view.h"

#include "support/viewer_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct WorldPoint {
    double x, y, z;
};

struct Segment {
    WorldPoint from, to;
    // Named in failure messages, so that a missing point can be traced to the part of the frame it
    // lies on.
    const char* part;
};

// The reference frame as drawn, segment by segment.
std::vector<Segment> frameSegments()
{
    std::vector<Segment> segments;
    // One polyline of 12 points, joined pairwise into 11 segments: the x axis with its head out to
    // (210, 5, 0) and back, then the y axis likewise, then the -z half out and back to the origin.
    const WorldPoint first[] = {{-220, 0, 0}, {220, 0, 0},  {210, 5, 0},  {210, 0, 0},
                                {0, 0, 0},    {0, -220, 0}, {0, 220, 0},  {0, 210, 5},
                                {0, 210, 0},  {0, 0, 0},    {0, 0, -220}, {0, 0, 0}};
    const char* firstParts[] = {"x axis", "x arrow head", "x arrow head", "x axis",
                                "y axis", "y axis",       "y arrow head", "y arrow head",
                                "y axis", "-z half",      "-z half"};
    for (int i = 0; i < 11; ++i) segments.push_back({first[i], first[i + 1], firstParts[i]});
    // A second strip, not joined to the first: the +z half and its head out to (5, 0, 210) and
    // back.
    const WorldPoint second[] = {{0, 0, 0}, {0, 0, 220}, {5, 0, 210}, {0, 0, 210}};
    const char* secondParts[] = {"+z half", "z arrow head", "z arrow head"};
    for (int i = 0; i < 3; ++i) segments.push_back({second[i], second[i + 1], secondParts[i]});

    struct Stroke {
        double x1, y1, x2, y2;
    };
    // Strokes are x and y offsets from the anchor, all at its z; so the Z lies in the plane z =
    // 220, from x = -14 to -4.
    auto letter = [&segments](WorldPoint anchor, std::vector<Stroke> strokes, const char* part) {
        for (const Stroke& s : strokes)
            segments.push_back({{anchor.x + s.x1, anchor.y + s.y1, anchor.z},
                                {anchor.x + s.x2, anchor.y + s.y2, anchor.z},
                                part});
    };
    letter({220, 0, 0}, {{0, 0, 10, 12}, {0, 12, 10, 0}}, "letter X");
    letter({0, 220, 0}, {{5, 0, 5, 7}, {0, 12, 5, 7}, {10, 12, 5, 7}}, "letter Y");
    letter({-14, 0, 220}, {{0, 12, 10, 12}, {10, 12, 0, 0}, {0, 0, 10, 0}}, "letter Z");
    return segments;
}

const std::vector<Segment>& segments()
{
    // A function-local static, built on the first call and reused by every later one.
    static const std::vector<Segment> all = frameSegments();
    return all;
}

// The camera of a view, ready to project many points.
struct Camera {
    // The eye and an orthonormal basis: side and up span the screen, back points from the origin
    // towards the eye.
    double eye[3], side[3], up[3], back[3];
    double scaleX, scaleY;
    int width, height;
};

Camera makeCamera(View view, int width, int height)
{
    Camera c{};
    const double r = viewerModel::cameraDistance;
    // On a sphere of radius cameraDistance: azimuth 0 and elevation 0 put the eye at (0, 0, r),
    // looking down -z.
    c.eye[0] = r * std::cos(view.elevation) * std::sin(view.azimuth);
    c.eye[1] = r * std::sin(view.elevation);
    c.eye[2] = r * std::cos(view.elevation) * std::cos(view.azimuth);
    // Looking at the origin: forward = -eye; side = forward x (0, 1, 0); up = side x forward.
    const double f[3] = {-c.eye[0] / r, -c.eye[1] / r, -c.eye[2] / r};
    // forward x (0, 1, 0) works out to (-f.z, 0, f.x); its length is cos(elevation), so it is
    // non-zero only while the elevation is short of a right angle.
    double s[3] = {-f[2], 0, f[0]};
    const double sLength = std::sqrt(s[0] * s[0] + s[2] * s[2]);
    s[0] /= sLength;
    s[2] /= sLength;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                         s[0] * f[1] - s[1] * f[0]};
    for (int i = 0; i < 3; ++i) {
        c.side[i] = s[i];
        c.up[i] = u[i];
        c.back[i] = -f[i];
    }
    // The cotangent of half a 40-degree vertical field; x is scaled down by the 4:3 aspect of a
    // 640 x 480 window.
    const double cotangent = 1 / std::tan(20.0 * 3.14159265358979323846 / 180.0);
    c.scaleX = cotangent / (4.0 / 3.0);
    c.scaleY = cotangent;
    c.width = width;
    c.height = height;
    return c;
}

// Eye-space x and y over a positive depth give normalised coordinates in [-1, 1], mapped to pixels
// with y flipped so that row 0 is the top; a point on the line of sight lands at (w/2, h/2), e.g.
// (320, 240).
ScreenPoint project(const Camera& c, WorldPoint p)
{
    const double d[3] = {p.x - c.eye[0], p.y - c.eye[1], p.z - c.eye[2]};
    const double xe = c.side[0] * d[0] + c.side[1] * d[1] + c.side[2] * d[2];
    const double ye = c.up[0] * d[0] + c.up[1] * d[1] + c.up[2] * d[2];
    const double depth = -(c.back[0] * d[0] + c.back[1] * d[1] + c.back[2] * d[2]);
    const double ndcX = c.scaleX * xe / depth;
    const double ndcY = c.scaleY * ye / depth;
    return {(ndcX + 1) * c.width / 2, c.height - (ndcY + 1) * c.height / 2};
}

bool inside(const PixelImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.rect.width && y < image.rect.height;
}

bool greyAt(const PixelImage& image, int x, int y)
{
    // Off-window coordinates are never grey, so callers may probe past the edges.
    return inside(image, x, y) && isFrameGrey(image.at(x, y));
}

// True if a grey pixel's centre lies within radius of p.
bool greyNear(const PixelImage& image, ScreenPoint p, double radius)
{
    for (int y = static_cast<int>(std::floor(p.y - radius - 0.5));
         y <= static_cast<int>(std::ceil(p.y + radius)); ++y)
        for (int x = static_cast<int>(std::floor(p.x - radius - 0.5));
             x <= static_cast<int>(std::ceil(p.x + radius)); ++x) {
            const double dx = x + 0.5 - p.x, dy = y + 0.5 - p.y;
            if (dx * dx + dy * dy <= radius * radius && greyAt(image, x, y)) return true;
        }
    return false;
}

std::string position(ScreenPoint p)
{
    char text[48];
    // One decimal place, for failure messages.
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

// Distance in pixels from every pixel to the nearest grey one (3-4 chamfer), capped.
std::vector<float> distanceToGrey(const PixelImage& image, float cap)
{
    const int w = image.rect.width, h = image.rect.height;
    std::vector<float> d(static_cast<size_t>(w) * static_cast<size_t>(h), cap);
    auto at = [&](int x, int y) -> float& {
        return d[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (greyAt(image, x, y)) at(x, y) = 0;
    const float a = 1.0f, b = 1.4142f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + a);
            if (y > 0) v = std::min(v, at(x, y - 1) + a);
            if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + b);
            if (x + 1 < w && y > 0) v = std::min(v, at(x + 1, y - 1) + b);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float& v = at(x, y);
            if (x + 1 < w) v = std::min(v, at(x + 1, y) + a);
            if (y + 1 < h) v = std::min(v, at(x, y + 1) + a);
            if (x + 1 < w && y + 1 < h) v = std::min(v, at(x + 1, y + 1) + b);
            if (x > 0 && y + 1 < h) v = std::min(v, at(x - 1, y + 1) + b);
        }
    return d;
}

// Distance from p to the segment from a to b.
double segmentDistance(ScreenPoint p, ScreenPoint a, ScreenPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // t is the projection of p onto the segment's line, clamped to its ends; a segment of zero
    // length measures from a.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// How far the frame seen from view lies from the grey pixels, both ways: the mean capped
// distance from points along it to the nearest grey pixel (points off the window count as
// the cap), plus the mean capped distance from grey pixels to the nearest of its segments.
double mismatch(const std::vector<float>& distance, const std::vector<WorldPoint>& points,
                const std::vector<ScreenPoint>& grey, View view, int w, int h, float cap)
{
    // Scores a perfect fit 0; since each distance is capped, the two means sum to at most twice
    // the cap.
    const Camera camera = makeCamera(view, w, h);
    double along = 0;
    for (const WorldPoint& p : points) {
        const ScreenPoint s = project(camera, p);
        // Points are looked up in the map by the pixel they fall in; off-window ones add the full
        // cap.
        const int x = static_cast<int>(std::floor(s.x)), y = static_cast<int>(std::floor(s.y));
        along +=
            (x >= 0 && y >= 0 && x < w && y < h)
                ? distance[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]
                : cap;
    }
    std::vector<ScreenPoint> ends;
    for (const Segment& s : segments()) {
        ends.push_back(project(camera, s.from));
        ends.push_back(project(camera, s.to));
    }
    double across = 0;
    for (const ScreenPoint& g : grey) {
        double nearest = cap;
        // ends holds each segment as a consecutive pair, so it is walked two at a time.
        for (size_t i = 0; i + 1 < ends.size(); i += 2)
            nearest = std::min(nearest, segmentDistance(g, ends[i], ends[i + 1]));
        across += nearest;
    }
    return along / static_cast<double>(points.size()) +
           (grey.empty() ? 0 : across / static_cast<double>(grey.size()));
}

}  // namespace

ScreenPoint projectPoint(View view, int width, int height, double x, double y, double z)
{
    // One point through a camera built for just this call.
    return project(makeCamera(view, width, height), {x, y, z});
}

std::vector<AxisSample> axisSamples(View view, int width, int height)
{
    const Camera camera = makeCamera(view, width, height);
    std::vector<AxisSample> samples;
    for (const Segment& s : segments()) {
        const ScreenPoint a = project(camera, s.from), b = project(camera, s.to);
        // Enough steps for samples at most half a pixel apart on screen, both ends included; e.g.
        // a segment 10 px long gets 21 steps and 22 samples.
        const int steps = 1 + static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.5));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            // Interpolated in world space and then projected, so that perspective places each
            // sample on the drawn line.
            const WorldPoint p = {s.from.x + t * (s.to.x - s.from.x),
                                  s.from.y + t * (s.to.y - s.from.y),
                                  s.from.z + t * (s.to.z - s.from.z)};
            samples.push_back({project(camera, p), s.part});
        }
    }
    return samples;
}

bool isFrameGrey(Rgb c) { return nearColor(c, viewerModel::grey, viewerModel::tolerance); }

bool isBackground(Rgb c) { return nearColor(c, viewerModel::background, viewerModel::tolerance); }

// Any pixel that is neither background nor grey within the model's tolerance counts as the face.
bool isFaceColour(Rgb c) { return !isBackground(c) && !isFrameGrey(c); }

int countPixels(const PixelImage& image, bool (*predicate)(Rgb))
{
    int count = 0;
    for (const Rgb& c : image.pixels) count += predicate(c) ? 1 : 0;
    return count;
}

::testing::AssertionResult showsFrameFrom(const PixelImage& image, View view)
{
    const int w = image.rect.width, h = image.rect.height;
    // The pixel count must match the size read; a zero width fails here too.
    if (image.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) || w == 0)
        return ::testing::AssertionFailure() << "no screenshot could be read";

    const double nearRadius =
        2.0;  // rasterised lines light pixels within a pixel of the exact line
    // Looser than nearRadius: every grey pixel must lie within 3 px of some sample.
    const double farRadius = 3.0;
    const std::vector<AxisSample> samples = axisSamples(view, w, h);

    int checked = 0, missing = 0;
    const AxisSample* firstMissing = nullptr;
    std::vector<char> nearFrame(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (const AxisSample& s : samples) {
        // Points on the window's edge may fall on either side of it.
        if (s.at.x >= 1 && s.at.y >= 1 && s.at.x <= w - 1 && s.at.y <= h - 1) {
            ++checked;
            // The post-increment records only the first missing sample; the pointer stays valid
            // since samples is not changed afterwards.
            if (!greyNear(image, s.at, nearRadius) && missing++ == 0) firstMissing = &s;
        }
        // Marks the disc around every sample, those off the window too, clipped to the image.
        for (int y = static_cast<int>(std::floor(s.at.y - farRadius));
             y <= static_cast<int>(s.at.y + farRadius); ++y)
            for (int x = static_cast<int>(std::floor(s.at.x - farRadius));
                 x <= static_cast<int>(s.at.x + farRadius); ++x) {
                const double dx = x + 0.5 - s.at.x, dy = y + 0.5 - s.at.y;
                if (inside(image, x, y) && dx * dx + dy * dy <= farRadius * farRadius)
                    nearFrame[static_cast<size_t>(y) * static_cast<size_t>(w) +
                              static_cast<size_t>(x)] = 1;
            }
    }

    int grey = 0, stray = 0, strayX = 0, strayY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!greyAt(image, x, y)) continue;
            ++grey;
            if (nearFrame[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)])
                continue;
            if (stray++ == 0) {
                strayX = x;
                strayY = y;
            }
        }

    const int face = countPixels(image, isFaceColour);
    // checked must be positive, so a frame lying wholly off the window fails.
    if (missing == 0 && stray == 0 && face == 0 && checked > 0)
        return ::testing::AssertionSuccess();

    auto failure = ::testing::AssertionFailure();
    failure << "the reference frame seen from " << describe(view) << " in a " << w << "x" << h
            << " window (X coordinates, y down):";
    if (checked == 0) failure << "\n  none of it lies inside the window";
    if (missing > 0)
        failure << "\n  " << missing << " of " << checked
                << " points along it have no grey pixel within " << nearRadius
                << " px; the first: " << position(firstMissing->at) << " on the "
                << firstMissing->part;
    if (stray > 0)
        failure << "\n  " << stray << " of " << grey << " grey pixels lie more than " << farRadius
                << " px from it; the first at (" << strayX << ", " << strayY << ")";
    if (face > 0) failure << "\n  " << face << " pixels of face colours are in view";
    double miss = 0;
    // Only reached on failure, since the search projects the whole frame for each of many views.
    const View best = bestFittingView(image, &miss);
    char fit[64];
    // Halved because mismatch adds the mean of each way.
    std::snprintf(fit, sizeof fit, " (mean distance %.2f px each way)", miss / 2);
    failure << "\n  the view that fits the screenshot best: " << describe(best) << fit;
    return failure;
}

View bestFittingView(const PixelImage& image, double* mismatchOut)
{
    const int w = image.rect.width, h = image.rect.height;
    // Distances past 10 px all score alike, so one far stray pixel cannot outweigh the rest.
    const float cap = 10;
    const std::vector<float> distance = distanceToGrey(image, cap);
    std::vector<WorldPoint> points;
    for (const Segment& s : segments()) {
        const double length = std::sqrt((s.to.x - s.from.x) * (s.to.x - s.from.x) +
                                        (s.to.y - s.from.y) * (s.to.y - s.from.y) +
                                        (s.to.z - s.from.z) * (s.to.z - s.from.z));
        // Points at most one world unit apart along each segment, both ends included.
        const int steps = 1 + static_cast<int>(length);
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            points.push_back({s.from.x + t * (s.to.x - s.from.x),
                              s.from.y + t * (s.to.y - s.from.y),
                              s.from.z + t * (s.to.z - s.from.z)});
        }
    }

    std::vector<ScreenPoint> grey;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (greyAt(image, x, y)) grey.push_back({x + 0.5, y + 0.5});
    // A few hundred grey pixels are plenty to place the lines.
    const size_t keep = 600;
    // Kept evenly by index, i * size / keep, so the picked pixels are spread over the whole image.
    if (grey.size() > keep) {
        std::vector<ScreenPoint> some;
        for (size_t i = 0; i < keep; ++i) some.push_back(grey[i * grey.size() / keep]);
        grey.swap(some);
    }

    const double limit = viewerModel::angleLimit;
    View best = {0, 0};
    // Above any score mismatch can give with a cap of 10, so the first view tried always becomes
    // best.
    double bestMiss = 1e9;
    // A square grid of half-side reach around centre, clamped to the model's angle limit; the 1e-9
    // keeps the last step despite rounding in the sums.
    auto search = [&](View centre, double reach, double step) {
        const View around = centre;
        for (double a = around.azimuth - reach; a <= around.azimuth + reach + 1e-9; a += step)
            for (double e = around.elevation - reach; e <= around.elevation + reach + 1e-9;
                 e += step) {
                const View v = {std::clamp(a, -limit, limit), std::clamp(e, -limit, limit)};
                const double m = mismatch(distance, points, grey, v, w, h, cap);
                if (m < bestMiss) {
                    bestMiss = m;
                    best = v;
                }
            }
    };
    // Coarse over the whole range, then twice finer around the best so far: ±0.03 in steps of
    // 0.003 (21 x 21 views), then ±0.003 in steps of 0.0005 (13 x 13).
    search({0, 0}, limit, 0.03);
    search(best, 0.03, 0.003);
    search(best, 0.003, 0.0005);
    if (mismatchOut) *mismatchOut = bestMiss;
    return best;
}

std::string describe(View view)
{
    char text[64];
    // Signed, to three decimals, in the units the angles are given in to sin and cos (radians).
    std::snprintf(text, sizeof text, "azimuth %+.3f, elevation %+.3f", view.azimuth,
                  view.elevation);
    return text;
}
