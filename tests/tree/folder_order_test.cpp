// The game folders only look down: no include reaches a folder above its own (the engine is below them
// all and includes none of them), and no two files of the game reach each other through their includes.
// The check runs on the source tree and, to show it bites, on small trees written here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders from the bottom up: the engine, then the game's libraries in their link order, then app.
std::vector<std::string> ordenDeCarpetas() {
    std::vector<std::string> orden{"engine"};
    std::stringstream lista(HUERTO_GAME_FOLDERS);
    for (std::string f; std::getline(lista, f, ',');) orden.push_back(f);
    orden.push_back("app");
    return orden;
}

// What is wrong with a tree's includes: one line per include that goes up, one per cycle between files
// (a file is its header and source together, named without the extension).
std::vector<std::string> revisarArbol(const fs::path& raiz, const std::vector<std::string>& orden) {
    std::map<std::string, int> rango;
    for (int i = 0; i < static_cast<int>(orden.size()); ++i) rango[orden[std::size_t(i)]] = i;
    auto carpetaDe = [](const std::string& ruta) { return ruta.substr(0, ruta.find('/')); };
    auto unidadDe = [](std::string ruta) { return ruta.substr(0, ruta.rfind('.')); };

    std::vector<std::string> fallos;
    std::map<std::string, std::set<std::string>> aristas;  // between the game's files only
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const std::string& carpeta : orden) {
        if (!fs::is_directory(raiz / carpeta)) continue;
        for (const auto& entrada : fs::recursive_directory_iterator(raiz / carpeta)) {
            const std::string ext = entrada.path().extension().string();
            if (!entrada.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string ruta = fs::relative(entrada.path(), raiz).generic_string();
            std::ifstream in(entrada.path());
            int numero = 0;
            for (std::string linea; std::getline(in, linea);) {
                ++numero;
                std::smatch m;
                if (!std::regex_search(linea, m, include)) continue;
                const std::string destino = m[1].str();
                const auto r = rango.find(carpetaDe(destino));
                if (r == rango.end()) continue;
                if (r->second > rango[carpeta])
                    fallos.push_back(ruta + ":" + std::to_string(numero) + " includes " + destino +
                                     ", above " + carpeta + "/");
                if (carpeta != "engine" && r->first != "engine" && unidadDe(destino) != unidadDe(ruta))
                    aristas[unidadDe(ruta)].insert(unidadDe(destino));
            }
        }
    }

    // Depth-first search; a file met again while still on the path closes a cycle.
    std::map<std::string, int> estado;  // 1 on the path, 2 done
    std::vector<std::string> camino;
    std::function<void(const std::string&)> visitar = [&](const std::string& u) {
        estado[u] = 1;
        camino.push_back(u);
        for (const std::string& v : aristas[u]) {
            if (estado[v] == 1) {
                std::string ciclo;
                for (auto it = std::find(camino.begin(), camino.end(), v); it != camino.end(); ++it)
                    ciclo += *it + " -> ";
                fallos.push_back("cycle: " + ciclo + v);
            } else if (estado[v] == 0) {
                visitar(v);
            }
        }
        camino.pop_back();
        estado[u] = 2;
    };
    for (const auto& [u, destinos] : aristas)
        if (estado[u] == 0) visitar(u);
    return fallos;
}

std::string juntar(const std::vector<std::string>& lineas) {
    std::string out;
    for (const std::string& l : lineas) out += l + "\n";
    return out;
}

TEST(FolderOrderTest, TheSourceTreeOnlyLooksDown) {
    const std::vector<std::string> fallos = revisarArbol(HUERTO_SOURCE_DIR, ordenDeCarpetas());
    EXPECT_TRUE(fallos.empty()) << juntar(fallos);
}

class FolderCheckTest : public ::testing::Test {
protected:
    FolderCheckTest() : raiz_(fs::temp_directory_path() / ("huerto_tree_" + std::to_string(::getpid()))) {
        fs::remove_all(raiz_);
    }
    ~FolderCheckTest() override { fs::remove_all(raiz_); }
    void escribir(const std::string& ruta, const std::string& texto) {
        fs::create_directories((raiz_ / ruta).parent_path());
        std::ofstream(raiz_ / ruta) << texto;
    }
    std::vector<std::string> revisar() {
        return revisarArbol(raiz_, {"engine", "data", "combat", "ai", "app"});
    }

    fs::path raiz_;
};

TEST_F(FolderCheckTest, AnIncludeThatGoesUpOrACycleFailsIt) {
    escribir("engine/core/x.h", "#include <vector>\n");
    escribir("data/A.h", "#include \"engine/core/x.h\"\n");
    escribir("combat/B.h", "#include \"data/A.h\"\n");
    escribir("combat/B.cpp", "#include \"combat/B.h\"\n#include \"combat/C.h\"\n");
    escribir("combat/C.h", "#pragma once\n");
    escribir("app/main.cpp", "#include \"combat/B.h\"\n#include \"ai/nothing.h\"\n");
    EXPECT_TRUE(revisar().empty()) << juntar(revisar());

    // Upward: the engine names the game, data names combat (which closes a loop with combat's B).
    escribir("data/A.cpp", "#include \"data/A.h\"\n  #  include \"combat/B.h\"\n");
    escribir("engine/core/x.cpp", "#include \"ai/D.h\"\n");
    EXPECT_EQ(revisar(), (std::vector<std::string>{"engine/core/x.cpp:1 includes ai/D.h, above engine/",
                                                   "data/A.cpp:2 includes combat/B.h, above data/",
                                                   "cycle: combat/B -> data/A -> combat/B"}));
    fs::remove(raiz_ / "data/A.cpp");
    fs::remove(raiz_ / "engine/core/x.cpp");

    // A loop between files of one folder: C's source reaches back to B.
    escribir("combat/C.cpp", "#include \"combat/C.h\"\n#include \"combat/B.h\"\n");
    EXPECT_EQ(revisar(), std::vector<std::string>{"cycle: combat/B -> combat/C -> combat/B"});
}

}  // namespace
