/*
 * Reads and writes an inventory file as a JSON object with an "entries" list, leaving the meaning
 * of each entry to the caller. Cargar hands the entries over one by one and asks for a copy before
 * the next save when the content is damaged. Guardar puts back the unknown keys that Cargar kept.
 */
#include "data/ArchivoDeInventario.h"

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/json_util.h"

// The file takes a copy of owner before it is moved from, so archivo_ must be declared ahead of
// owner_.
ArchivoDeInventario::ArchivoDeInventario(std::string_view fileName, std::string owner)
    : archivo_(engine::dataFolder() / fileName, owner), owner_(std::move(owner)) {}

std::optional<std::int32_t> ArchivoDeInventario::Entero(const Json& entry, std::string_view key) {
    const auto it = entry.find(key);
    if (it == entry.end()) return std::nullopt;
    // asInt refuses fractions, values outside 32 bits, strings and booleans.
    return engine::asInt(*it);
}

// Text for messages: 7 gives "7", any other id its JSON form. Invalid UTF-8 is replaced, where
// dump would otherwise throw.
std::string ArchivoDeInventario::IdLegible(const Json& entry) {
    if (!entry.is_object()) return entry.dump(-1, ' ', false, Json::error_handler_t::replace);
    const auto it = entry.find("id");
    if (it == entry.end()) return "(sin id)";
    if (const std::optional<int> id = engine::asInt(*it)) return std::to_string(*id);
    return it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

void ArchivoDeInventario::Cargar(const std::function<bool(const Json& entry)>& take) {
    const std::optional<std::string> texto = archivo_.read();
    if (!texto) {
        // A missing file is a new profile; one that cannot be read is left alone and never saved over.
        if (archivo_.saveRefused())
            engine::Log::warning(owner_ + " Error al cargar: " + archivo_.lastError());
        return;
    }
    // With exceptions off, bad JSON comes back as a discarded value.
    const Json raiz = Json::parse(*texto, nullptr, false);
    if (raiz.is_discarded()) {
        engine::Log::warning(owner_ + " Error al cargar: not valid JSON");
        archivo_.keepCopyBeforeSave("is not valid JSON");
        return;
    }
    const auto lista = raiz.is_object() ? raiz.find("entries") : raiz.end();
    if (lista == raiz.end() || !lista->is_array()) {
        archivo_.keepCopyBeforeSave("holds no entry list");
        return;
    }
    kept_.keepUnknown(raiz, {"entries"});
    bool todas = true;
    // take stands first so that && cannot skip it: after one bad entry the rest are still loaded.
    for (const Json& entry : *lista) todas = take(entry) && todas;
    if (!todas) archivo_.keepCopyBeforeSave("has damaged entries");
}

bool ArchivoDeInventario::Guardar(Json entries) {
    Json raiz = Json::object();
    raiz["entries"] = std::move(entries);
    kept_.writeInto(raiz);
    ultimoGuardadoCorrecto_ = archivo_.save(raiz.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (!ultimoGuardadoCorrecto_) engine::Log::error(owner_ + " Error al guardar: " + archivo_.lastError());
    return ultimoGuardadoCorrecto_;
}
