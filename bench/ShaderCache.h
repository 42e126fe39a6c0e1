#pragma once
// A private on-disk shader cache for the software renderer (Mesa) of the game a bench starts, so
// a figure does not depend on what earlier runs of anything on this machine left in the user's
// cache. An empty folder is a cold cache: every shader form compiles the first time it is drawn,
// as on a first run. The cache stays enabled: switching it off would make every run cold and
// never show what a warm one costs.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace bench {

using Env = std::map<std::string, std::optional<std::string>>;

// `env` with the renderer's shader cache in `dir` (nullopt removes a name from the child's
// environment, as gfxtest::RunProcess does).
inline Env WithShaderCache(Env env, const std::string& dir) {
    env["MESA_SHADER_CACHE_DIR"] = dir;
    env["MESA_SHADER_CACHE_DISABLE"] = std::nullopt;
    env["MESA_GLSL_CACHE_DIR"] = std::nullopt;  // the older names of the same two
    env["MESA_GLSL_CACHE_DISABLE"] = std::nullopt;
    return env;
}

// `dir` made anew and empty: a cold cache. False (with the reason) when it cannot be.
inline bool FreshShaderCache(const std::string& dir, std::string* why) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!ec) std::filesystem::create_directories(dir, ec);
    if (ec) *why = "cannot make the shader cache " + dir + ": " + ec.message();
    return !ec;
}

// Files the renderer wrote into the cache: none after a run that drew means it was not used, and
// a "warm" figure would be a cold one.
inline long ShaderCacheFiles(const std::string& dir) {
    long n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) ++n;
    return n;
}

// One run after the cold ones, with how many files it added to the cache.
template <class Result>
struct CacheRun {
    Result result;
    long added = 0;
};

// Runs `run` (an optional Result: nullopt when the run failed) again and again in `cache` until
// `warm` of them added nothing to it, at most `most` runs; nullopt when one failed. A cache one
// run filled is not yet warm: the next run still adds to it and still compiles shaders in its
// frames, so a warm figure comes only from a run that found everything it drew in the cache.
template <class Result, class Run>
std::optional<std::vector<CacheRun<Result>>> RunUntilWarm(const std::string& cache, int warm, int most, Run run) {
    std::vector<CacheRun<Result>> runs;
    int found = 0;
    while (found < warm && int(runs.size()) < most) {
        const long before = ShaderCacheFiles(cache);
        std::optional<Result> r = run();
        if (!r) return std::nullopt;
        const long added = ShaderCacheFiles(cache) - before;
        if (added == 0) ++found;
        runs.push_back({std::move(*r), added});
    }
    return runs;
}

}  // namespace bench
