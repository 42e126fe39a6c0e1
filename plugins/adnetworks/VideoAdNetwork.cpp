/*
 * Gives each ShowResult its name as a string literal; a value outside the enum gives "Unknown".
 */
#include "plugins/adnetworks/VideoAdNetwork.h"

namespace plugins {

const char* ShowResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "Unknown";
}

}  // namespace plugins
