/*
 * Translates between network values and their names with one table, searched from the top in both
 * directions. An enumerator needs a row here to be readable by name.
 */
#include "game/ads/AdNetwork.h"

#include <string>

namespace game {

namespace {
struct Named {
    AdNetwork value;
    const char* name;
};
constexpr Named kNames[] = {
    {AdNetwork::EMPTY, "EMPTY"},
    {AdNetwork::ADMOBINTERSTITIAL, "ADMOBINTERSTITIAL"},
    {AdNetwork::CHARTBOOST, "CHARTBOOST"},
    {AdNetwork::VIDEOADS, "VIDEOADS"},
    {AdNetwork::FACEBOOKINTERSTITIAL, "FACEBOOKINTERSTITIAL"},
    {AdNetwork::VIDEOADSREWARDEDVIDEO, "VIDEOADSREWARDEDVIDEO"},
    {AdNetwork::CHARTBOOSTREWARDEDVIDEO, "CHARTBOOSTREWARDEDVIDEO"},
    {AdNetwork::FACEBOOKREWARDEDVIDEO, "FACEBOOKREWARDEDVIDEO"},
};
}  // namespace

std::string AdNetworkName(AdNetwork n) {
    for (const Named& e : kNames)
        if (e.value == n) return e.name;
    // A value of 9, for instance, becomes "9"; AdNetworkFromName does not turn such a number back
    // into a value.
    return std::to_string(static_cast<int32_t>(n));
}

std::optional<AdNetwork> AdNetworkFromName(std::string_view name) {
    // The match is exact, including case.
    for (const Named& e : kNames)
        if (name == e.name) return e.value;
    return std::nullopt;
}

}  // namespace game
