// Every screen a player meets, from the menus to the end of a match, drawn in a real window under a
// virtual X server (by the huerto_capturas program) and looked at: the run warns of nothing, each picture
// decodes, is a real picture rather than one flat fill, and differs clearly from every other one. The
// pictures stay in build/test/capturas/ (one PNG per screen, named after it) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/png_pixels.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::loadPng;
using testing_support::Pixels;
using testing_support::shellQuoted;

// In the order the program reaches them.
const char* const kPantallas[] = {
    "titulo",                // the title over its garden panorama
    "menu_principal",        // the main menu's buttons and player name
    "opciones",              // the options panel, its first tab
    "tienda_revelado",       // a pack bought in the shop, its first card in the spotlight
    "seleccion_personajes",  // a character chosen, with its model and description
    "partida_oleada",        // the garden a few seconds into the first wave, HUD on
    "ko",                    // the player down: countdown and the auto-revive button
    "resultados",            // the end of a won five-wave match, banner dropped
    "pausa",                 // the pause menu over a second match
    "derrota",               // that match lost with its structure
};

struct Colores {
    std::size_t distintos = 0;
    double mayoritario = 0;  // share of the pixels taken by the commonest colour: near 1 for a flat fill
};

Colores colores(const Pixels& p) {
    std::unordered_map<unsigned, int> counts;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        ++counts[unsigned(p.rgb[i]) << 16 | unsigned(p.rgb[i + 1]) << 8 | p.rgb[i + 2]];
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    return {counts.size(), static_cast<double>(most) / (static_cast<double>(p.width) * p.height)};
}

// Share of the pixels whose colour differs by more than a glance would miss.
double differingShare(const Pixels& a, const Pixels& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c]));
        differing += d > 48;
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width) * a.height);
}

TEST(CapturasTest, EveryScreenIsDrawnAndDiffersFromTheOthers) {
    if (testing_support::runCommand("command -v xvfb-run").exitCode != 0)
        GTEST_SKIP()
            << "xvfb-run is not installed (scripts/install-deps.sh installs it): screenshots skipped";
    const fs::path carpeta = HUERTO_CAPTURAS_DIR;
    const fs::path datos = fs::temp_directory_path() / ("huerto_capturas_" + std::to_string(::getpid()));
    std::error_code ec;
    // Pictures of an earlier run must not stand in for missing ones.
    fs::remove_all(carpeta, ec);
    fs::remove_all(datos, ec);
    // The sanitizers' leak check would report the GL driver's own allocations.
    const auto r =
        testing_support::runCommand("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
                                    shellQuoted(HUERTO_CAPTURAS_BINARY) + " " +
                                    shellQuoted(carpeta.string()) + " " + shellQuoted(datos.string()));
    fs::remove_all(datos, ec);
    if (r.exitCode == 77) GTEST_SKIP() << "no GL window under Xvfb here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The game's own warnings and errors start their line so; a screen that names a missing clip or
    // sprite says it there.
    std::istringstream lineas(r.output);
    for (std::string linea; std::getline(lineas, linea);)
        if (linea.rfind("warning: ", 0) == 0 || linea.rfind("error: ", 0) == 0) ADD_FAILURE() << linea;

    std::map<std::string, Pixels> fotos;
    for (const char* nombre : kPantallas) {
        SCOPED_TRACE(nombre);
        Pixels p = loadPng(carpeta / (std::string(nombre) + ".png"));
        ASSERT_EQ(p.width, 1280);
        ASSERT_EQ(p.height, 720);
        const Colores c = colores(p);
        // A menu on its plain backdrop still has its buttons, their words and its pictures.
        EXPECT_LT(c.mayoritario, 0.95) << "mostly one flat colour";
        EXPECT_GT(c.distintos, 100u);
        fotos.emplace(nombre, std::move(p));
    }
    for (auto a = fotos.begin(); a != fotos.end(); ++a)
        for (auto b = std::next(a); b != fotos.end(); ++b)
            EXPECT_GT(differingShare(a->second, b->second), 0.03) << a->first << " and " << b->first;
}

}  // namespace
