// WeaponTable: reading the weapon rows; a row that cannot be used refuses the whole table.
#include "WeaponTable.h"

#include <fstream>
#include <functional>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/World.h"

namespace vx::game {

namespace {

// Thrown with the field's name and the reason; the caller adds file and weapon.
struct RowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The range a number must lie in. RowReader applies it both to values from the file and to
// defaults left in place.
enum class Rule { Any, NotNegative, Positive };

// Reads fields of one row into variables that already hold their defaults and throws RowError at
// the first bad one. It keeps a reference to the row, so the JSON must outlive the reader.
class RowReader {
public:
    explicit RowReader(const nlohmann::json& row) : row_(row) {}

    template <class T>
    void Read(const char* field, T& out, Rule rule = Rule::Any) {
        auto it = row_.find(field);
        // An absent field keeps the default, which is still checked. A Positive field whose
        // default is 0 is therefore required in effect, without a separate flag.
        if (it == row_.end()) return Check(field, out, rule);
        try {
            // A field that is present but null does not count as absent: the conversion throws and
            // the row is refused for a wrong type.
            out = it->get<T>();
        } catch (const nlohmann::json::exception&) {
            throw RowError(fmt::format("field \"{}\": wrong type", field));
        }
        Check(field, out, rule);
    }
    // An absent field and an empty path are treated alike: refused when required, otherwise out is
    // left as it was. The path is stored only after exists has confirmed it.
    void Template(const char* field, TemplateRef& out, bool required,
                  const std::function<bool(std::string_view)>& exists) {
        std::string path;
        Read(field, path);
        if (path.empty() && !required) return;
        if (path.empty()) throw RowError(fmt::format("field \"{}\": missing template", field));
        if (!exists(path))
            throw RowError(fmt::format("field \"{}\": no template \"{}\"", field, path));
        out.path = path;
    }

private:
    template <class T>
    static void Check(const char* field, const T& v, Rule rule) {
        // Decided at compile time, because strings and vectors cannot be compared with 0. For
        // those types and for bool the rule has no effect.
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            // Written as a negated comparison so that a NaN, which fails every ordering test, is
            // refused too.
            if (rule == Rule::NotNegative && !(v >= 0))
                throw RowError(fmt::format("field \"{}\": must not be negative, got {}", field, v));
            if (rule == Rule::Positive && !(v > 0))
                throw RowError(fmt::format("field \"{}\": must be above 0, got {}", field, v));
        }
    }
    const nlohmann::json& row_;
};

// The match is exact, including case. ReadRow passes whatever the field held, so a name that fits
// none of the four kinds refuses the row.
gunType KindOf(const std::string& name) {
    for (gunType t :
         {gunType::MACHINE_GUN, gunType::GRENADE_LAUNCHER, gunType::SHOTGUN, gunType::KNIFE})
        if (vocabulary::GunTypeName(t) == name) return t;
    throw RowError(fmt::format("field \"GunType\": unknown kind \"{}\"", name));
}

// What a machine gun and a shotgun share: the bullet, the rate, the magazine and the reload.
template <class Firearm>
void ReadFirearm(RowReader& r, Firearm& f, const std::function<bool(std::string_view)>& exists) {
    // The two guns are separate types that share these field names, hence the template; renaming a
    // field in one of them breaks the build here.
    r.Template("bullet", f.bullet, true, exists);
    r.Read("fireRate", f.fireRate, Rule::Positive);
    r.Read("bulletsPerClip", f.bulletsPerClip, Rule::Positive);
    r.Read("clips", f.clips, Rule::NotNegative);
    r.Read("reloadTime", f.reloadTime, Rule::NotNegative);
}

// The kind's own numbers; only these are read, so a knife row need not list a magazine.
void ReadKind(RowReader& r, WeaponRow& w, const std::function<bool(std::string_view)>& exists) {
    switch (w.GunType) {
        case gunType::MACHINE_GUN: ReadFirearm(r, w.machineGun, exists); break;
        case gunType::SHOTGUN: {
            shotGun& s = w.ShotGun;
            ReadFirearm(r, s, exists);
            r.Read("fractions", s.fractions, Rule::Positive);
            // The file's name for this differs from the member's: spreadAngle in a row becomes
            // errorAngle, which shotGunOneShot multiplies its random points by.
            r.Read("spreadAngle", s.errorAngle, Rule::NotNegative);
            break;
        }
        case gunType::GRENADE_LAUNCHER: {
            GrenadeLauncher& g = w.grenadeLauncher;
            r.Template("projectile", g.projectile, true, exists);
            r.Read("initialSpeed", g.initialSpeed, Rule::NotNegative);
            r.Read("shotDelay", g.shotDelay, Rule::NotNegative);
            r.Read("waitBeforeReload", g.waitBeforeReload, Rule::NotNegative);
            r.Read("reloadTime", g.reloadTime, Rule::Positive);
            r.Read("ammoCount", g.ammoCount, Rule::NotNegative);
            break;
        }
        case gunType::KNIFE: {
            Knife& k = w.knife;
            r.Template("bullet", k.bullet, true, exists);
            r.Read("fireRate", k.fireRate, Rule::Positive);
            r.Read("delayTime", k.delayTime, Rule::NotNegative);
            break;
        }
    }
}

// "#RRGGBB" to a colour.
Color HexColor(const std::string& hex) {
    // Checks the whole shape first: seven characters, a '#', then hex digits only. After that,
    // stoi below always gets two valid digits and cannot throw.
    if (hex.size() != 7 || hex[0] != '#' ||
        hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw RowError("field \"modelColor\": not a colour \"#RRGGBB\"");
    // Digit pair i starts at 1 + 2 * i. "#FF8000" gives FF = 255 or 1.0, 80 = 128 or about 0.502,
    // and 00 = 0. Alpha is fixed at 1.
    auto byte = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
    return {byte(0), byte(1), byte(2), 1};
}

// Size and colour go through local variables that start empty, so an absent or empty field leaves
// the defaults of WeaponRow untouched.
void ReadModel(RowReader& r, WeaponRow& w) {
    std::vector<float> size;
    r.Read("modelSize", size);
    if (!size.empty()) {
        if (size.size() != 3 || !(size[0] > 0 && size[1] > 0 && size[2] > 0))
            throw RowError("field \"modelSize\": three sizes above 0");
        w.modelSize = {size[0], size[1], size[2]};
    }
    r.Read("barrelLength", w.barrelLength, Rule::NotNegative);
    std::string color;
    r.Read("modelColor", color);
    if (!color.empty()) w.modelColor = HexColor(color);
}

// Stops at the first bad field, so the order of the reads decides which error is reported. GunType
// must be known before ReadKind, which picks its fields by it. The code and slot are left for
// ParseWeaponTable to fill in.
WeaponRow ReadRow(const nlohmann::json& j, const std::function<bool(std::string_view)>& exists) {
    RowReader r(j);
    WeaponRow w;
    std::string kind;
    r.Read("weaponName", w.weaponName);
    if (w.weaponName.empty()) throw RowError("field \"weaponName\": missing");
    r.Read("GunType", kind);
    w.GunType = KindOf(kind);
    r.Read("requiredRank", w.requiredRank, Rule::NotNegative);
    r.Read("singleFire", w.singleFire);
    r.Read("Recoil", w.Recoil);
    r.Read("damageBonus", w.damageBonus, Rule::NotNegative);
    r.Read("bulletSpeed", w.bulletSpeed, Rule::NotNegative);
    // These two angles are stored in machineGun but read for every kind, since they stand outside
    // ReadKind.
    r.Read("NoAimErrorAngle", w.machineGun.NoAimErrorAngle, Rule::NotNegative);
    r.Read("AimErrorAngle", w.machineGun.AimErrorAngle, Rule::NotNegative);
    r.Read("toFov", w.Aim.toFov, Rule::Positive);
    r.Read("recoilPower", w.CameraRecoil.recoilPower, Rule::NotNegative);
    r.Read("shakeAmount", w.CameraRecoil.shakeAmount, Rule::NotNegative);
    r.Read("fireSound", w.fireSound);
    r.Read("reloadSound", w.reloadSound);
    r.Read("takeInSound", w.takeInSound);
    ReadModel(r, w);
    ReadKind(r, w, exists);
    // Derived, not read from the row: a weaponName of "Saw" gives "GunImage/Saw". Renaming a
    // weapon therefore also changes where its picture is looked for.
    w.image = "GunImage/" + w.weaponName;
    return w;
}

// Does not throw on a missing or non-string code but returns an empty string, so the caller can
// still name the row in its error message.
std::string RowCode(const nlohmann::json& row) {
    auto it = row.find("code");
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<int> SlotForCode(std::string_view code) {
    if (code == "[WEP010]") return 9;
    // The comparison is exact, so a shortened code such as "[WEP1]" finds no slot.
    for (int slot = 0; slot < vocabulary::kWeaponCount; ++slot)
        if (code == vocabulary::WeaponCodeForSlot(slot)) return slot;
    return std::nullopt;
}

// The pointer leads into rows and is valid only as long as the table lives and its rows are not
// changed.
const WeaponRow* WeaponTable::ForSlot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(rows.size())) return nullptr;
    return &rows[slot];
}

const WeaponRow* WeaponTable::ForCode(std::string_view code) const {
    auto slot = SlotForCode(code);
    return slot ? ForSlot(*slot) : nullptr;
}

// All or nothing: out.table is set only after every row has been read and every slot filled;
// otherwise out.error holds the first problem. Rows may stand in any order in the file, since
// bySlot sorts them by code.
WeaponTableResult ParseWeaponTable(const nlohmann::json& json, const std::string& file,
                                   const std::function<bool(std::string_view)>& exists) {
    WeaponTableResult out;
    auto list = json.is_object() ? json.find("weapons") : json.end();
    // The tests run from left to right, so list is dereferenced only once it is known to point at
    // an entry.
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        out.error = file + ": needs a \"weapons\" list";
        return out;
    }
    WeaponTable table;
    table.file = file;
    std::vector<std::optional<WeaponRow>> bySlot(vocabulary::kWeaponCount);
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& j = (*list)[i];
        std::string code = j.is_object() ? RowCode(j) : "";
        // Without a usable code the row is named by its position, counted from 0: the third entry
        // is "row 2".
        std::string who = code.empty() ? fmt::format("row {}", i) : "weapon " + code;
        // The old spelling of weapon 10 is read in stored keys, never written in new content.
        auto slot = code == "[WEP010]" ? std::nullopt : SlotForCode(code);
        try {
            if (!j.is_object()) throw RowError("not an object");
            if (!slot) throw RowError("field \"code\": \"" + code + "\" is no weapon code");
            // The entry is filled only when an earlier row with the same code was accepted, so the
            // error names the second of the two.
            if (bySlot[*slot]) throw RowError("field \"code\": duplicate");
            bySlot[*slot] = ReadRow(j, exists);
            // Set after ReadRow, because its result replaces the whole entry and would overwrite a
            // code or slot stored earlier.
            bySlot[*slot]->code = code;
            bySlot[*slot]->slot = *slot;
        } catch (const RowError& e) {
            out.error = fmt::format("{}: {}: {}", file, who, e.what());
            return out;
        }
    }
    // ForSlot uses the slot as an index into rows, so no gap is allowed: without slot 3, the
    // weapon of slot 4 would land at index 3.
    for (int slot = 0; slot < vocabulary::kWeaponCount; ++slot) {
        if (!bySlot[slot]) {
            out.error = fmt::format("{}: weapon {}: field \"code\": missing", file,
                                    vocabulary::WeaponCodeForSlot(slot));
            return out;
        }
        table.rows.push_back(std::move(*bySlot[slot]));
    }
    out.table = std::move(table);
    return out;
}

WeaponTables& WeaponTables::Of(World& world) {
    return world.Statics<WeaponTables>();
}

// Both ways of failing here return before current_ is touched, so a table loaded earlier stays in
// use.
bool WeaponTables::Load(World& world, std::string_view path) {
    // Set before anything can fail, so that Current does not read a bad file again on each call.
    tried_ = true;
    std::string file = world.resources().FileFor(path, ".json");
    std::ifstream in(file);
    // Parsing runs with exceptions off, so bad text comes back as a discarded value. An unopened
    // file gives a plain null instead, which is not discarded; that is why the stream is tested as
    // well.
    auto json = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!in || json.is_discarded()) {
        lastError_ = file + ": " + (in ? "not valid JSON" : "cannot be read");
        world.log().Error("Weapon table refused: " + lastError_);
        return false;
    }
    return LoadJson(world, json, file);
}

bool WeaponTables::LoadJson(World& world, const nlohmann::json& json, const std::string& file) {
    tried_ = true;
    auto result = ParseWeaponTable(json, file,
                                   [&](std::string_view p) { return world.resources().Exists(p); });
    if (!result.table) {
        lastError_ = result.error;
        world.log().Error("Weapon table refused: " + lastError_);
        return false;
    }
    lastError_.clear();
    // Replaces the table as a whole. The old one is released if nothing else shares it, so a
    // pointer from an earlier Current must not be kept across a reload.
    current_ = std::make_shared<const WeaponTable>(std::move(*result.table));
    // Runs once the new table is already in force; missing media lead to warnings and do not
    // change the result.
    WarnMissingMedia(world, *current_);
    return true;
}

void WeaponTables::WarnMissingMedia(World& world, const WeaponTable& table) {
    // A weapon without its picture or a sound still plays; the line says what to draw or make.
    Resources& resources = world.resources();
    for (const WeaponRow& row : table.rows) {
        if (!resources.LoadTexture(row.image, false))
            world.log().Warningf("{}: weapon {}: no picture at \"{}\"", table.file, row.code,
                                 row.image);
        // An empty path means the weapon has no such sound, so it is skipped without a warning.
        for (const std::string* sound : {&row.fireSound, &row.reloadSound, &row.takeInSound})
            if (!sound->empty() && !resources.LoadAudioClip(*sound, false))
                world.log().Warningf("{}: weapon {}: no sound at \"{}\"", table.file, row.code,
                                     *sound);
    }
}

const WeaponTable* WeaponTables::Current(World& world) {
    // Loads at most once by itself. After a refused first load this returns null on every call
    // until Load or LoadJson succeeds.
    if (!current_ && !tried_) Load(world);
    return current_.get();
}

}  // namespace vx::game
