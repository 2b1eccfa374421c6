// Feeds arbitrary bytes to the preferences loader as if they were the file on disk, then saves.
#include "engine/io/preferences.h"
#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::withProfileFile("prefs", "preferences.json", data, size, [](const auto& file) {
        engine::Preferences prefs(file);
        (void)prefs.getInt("LastMatchKills");
        (void)prefs.getFloat("volume");
        (void)prefs.getString("NamePlayer");
        prefs.setInt("probe", 1);
        prefs.save();
    });
    return 0;
}
