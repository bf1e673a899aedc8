#include "app/BackupActions.h"

#include "store/Backup.h"
#include "store/DataSet.h"
#include "store/FileCopy.h"
#include "core/Amount.h"
#include "core/ErrorText.h"

#include <cmath>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orv::app {
namespace {

QString withReason(const char* text, const std::string& reason) {
    return QString::fromUtf8(text) + (reason.empty() ? QString() : QStringLiteral("\r\r") + ui::utf8Text(reason));
}

}  // namespace

fs::path backupFolder(const AppState& state) { return state.places.userDir / "Database" / store::BackupFolderName; }

std::optional<BackupFiles> makeBackups(AppContext& ctx) {
    const fs::path folder = backupFolder(ctx.state);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        ctx.messages.showError(QStringLiteral("Ne morem ustvariti ") + QString::fromStdString(dirText(folder)));
        return std::nullopt;
    }
    BackupFiles files;
    for (auto [db, target] : {std::pair{ctx.db.local.get(), &files.working}, std::pair{ctx.db.shared.get(), &files.shared}}) {
        try {
            if (!db) throw store::BackupError("Baza ni odprta.");
            const DateTime now = ctx.clock.now();  // read again for the second file
            const std::string name = store::backupFileName(db->kind(), now);
            store::backupDatabase(*db, folder / name, name, now);
            *target = folder / name;
        } catch (const std::exception& e) {
            ctx.messages.ShowInfo(withReason(texts::BackupFailed, e.what()));
            return std::nullopt;
        }
    }
    return files;
}

BackupFiles copyBackupsTo(const BackupFiles& files, const fs::path& chosen) {
    const BackupFiles copies{chosen, chosen.parent_path() / files.shared.filename()};
    for (const auto& [from, to] : {std::pair{files.working, copies.working}, std::pair{files.shared, copies.shared}}) {
        std::error_code ec;
        if (fs::absolute(to, ec) == fs::absolute(from, ec)) continue;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) throw std::runtime_error("Kopije " + to.string() + " ni mogoče zapisati: " + explainSystemError(ec.value()));
    }
    return copies;
}

std::string fileSizeText(std::uintmax_t bytes) {
    if (bytes < 1024) return formatAmount(static_cast<double>(bytes), 0) + " B";
    if (bytes < 1024 * 1024) return formatAmount(std::round(static_cast<double>(bytes) / 1024.0), 0) + " kB";
    return formatAmount(std::round(static_cast<double>(bytes) / (1024.0 * 102.4)) / 10.0, 1) + " MB";
}

QString backupSavedText(const BackupFiles& files) {
    std::string text = "Varnostna kopija je shranjena v " + dirText(files.working.parent_path()) + ":";
    for (const fs::path& f : {files.working, files.shared}) {
        std::error_code ec;
        const auto size = fs::file_size(f, ec);
        text += "\r" + f.filename().string() + (ec ? std::string() : " (" + fileSizeText(size) + ")");
    }
    return ui::utf8Text(text);
}

bool restoreFromBackup(AppContext& ctx, const fs::path& file) {
    const std::optional<store::DatabaseKind> kind = store::backupKindFromName(file);
    if (!kind) {
        ctx.messages.ShowInfo(ui::utf8Text("Datoteka " + file.filename().string() +
                                       " ni varnostna kopija, ki bi jo program prepoznal: ime varnostne kopije vsebuje \"" +
                                       store::WorkingBackupPrefix + "\" ali \"" + store::SharedBackupPrefix + "\"."));
        return false;
    }
    const bool shared = *kind == store::DatabaseKind::Shared;
    const char* failed = shared ? texts::SharedNotRestored : texts::WorkingNotRestored;
    std::unique_ptr<store::PreparedRestore> prepared;
    try {
        prepared = store::PreparedRestore::prepare(file, shared ? ctx.state.sharedDir : ctx.state.workDir, *kind);
    } catch (const std::exception& e) {
        ctx.messages.ShowInfo(withReason(failed, e.what()));
        return false;
    }
    // Our own data sets hold the tables open like any workstation; they let go for the swap.
    store::Database* db = shared ? ctx.db.shared.get() : ctx.db.local.get();
    const std::vector<store::DataSet*> ours = db ? store::DataSet::openOn(*db) : std::vector<store::DataSet*>{};
    for (store::DataSet* ds : ours) ds->close();
    try {
        // On a server the copy is unpacked beside this workstation's folder and every table
        // replaced in one transaction.
        if (db && db->onServer()) prepared->commitInto(*db, backupFolder(ctx.state), ctx.clock.now());
        else prepared->commit(backupFolder(ctx.state), ctx.clock.now());
    } catch (const std::exception& e) {
        std::string reopenProblem;
        for (store::DataSet* ds : ours) {
            try {
                ds->open();
            } catch (const std::exception& again) {
                reopenProblem = again.what();
            }
        }
        ctx.messages.ShowInfo(withReason(failed, e.what() + (reopenProblem.empty() ? std::string() : "\r" + reopenProblem)));
        return false;
    }
    ctx.messages.ShowInfo(QString::fromUtf8(shared ? texts::SharedRestored : texts::WorkingRestored));
    return true;
}

}  // namespace orv::app
