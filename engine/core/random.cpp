/*
 * Produces random numbers from four 32-bit words of state: the seed is spread over them, nextU32()
 * steps them, and the other draws are built on that step. An extra draw therefore shifts all that
 * follow it. The static Random functions go to the current engine's generator.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/engine.h"

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// k must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomGenerator::setSeed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (int i = 0; i < 4; i += 2) {
        std::uint64_t v = splitmix(x);
        s_[i] = static_cast<std::uint32_t>(v);
        s_[i + 1] = static_cast<std::uint32_t>(v >> 32);
    }
    // An all-zero state would step to itself and yield 0 forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// xoshiro128**
std::uint32_t RandomGenerator::nextU32() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these updates defines the sequence.
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int RandomGenerator::range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can exceed int. With min 0, max 10 and a draw of 2^31,
    // the product shifted by 32 gives 5; the result stays below max.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift keeps the result unbiased enough for spans far below 2^32.
    const std::uint64_t r = (static_cast<std::uint64_t>(nextU32()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

float RandomGenerator::value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 come up.
    return static_cast<float>(nextU32() >> 8) / 16777215.0f;
}

float RandomGenerator::range(float min, float max) {
    const float v = min + (max - min) * value();
    // Rounding can step past max when the interval is wide.
    if (min <= max) return v < min ? min : (v > max ? max : v);
    return v;
}

glm::vec2 RandomGenerator::insideUnitCircle() {
    for (;;) {
        // Points are drawn from the enclosing square until one lands in the circle, so a call uses
        // a varying number of draws.
        glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 RandomGenerator::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 RandomGenerator::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        const float len2 = glm::dot(p, p);
        // Points very near the centre are redrawn, as dividing by a tiny length would lose
        // precision.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

void Random::initState(std::uint64_t seed) { Engine::get().random().setSeed(seed); }
int Random::range(int min, int max) { return Engine::get().random().range(min, max); }
float Random::range(float min, float max) { return Engine::get().random().range(min, max); }
float Random::value() { return Engine::get().random().value(); }
glm::vec2 Random::insideUnitCircle() { return Engine::get().random().insideUnitCircle(); }
glm::vec3 Random::insideUnitSphere() { return Engine::get().random().insideUnitSphere(); }
glm::vec3 Random::onUnitSphere() { return Engine::get().random().onUnitSphere(); }

}  // namespace engine
