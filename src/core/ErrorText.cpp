/*
 * Turns an error number into Slovenian advice for the user with the library's own text kept in
 * parentheses. Each explain function hands its number to one lookup in the unnamed namespace,
 * which answers with a string literal, or with nullptr when it has no advice for that number. The
 * answer is then joined with the original text, and a nullptr makes the original come through
 * alone. Nothing is stored between calls, so the functions can be called in any order.
 */
#include "core/ErrorText.h"

#include <cerrno>
#include <cstring>

namespace orv {
namespace {

// An empty original adds nothing, so the user never sees a bare " ()" after the sentence.
std::string withOriginal(const char* sentence, const std::string& original) {
    std::string r = sentence;
    if (!original.empty()) r += " (" + original + ")";
    return r;
}

// The sentence for a code, nullptr when there is none.
const char* sqliteSentence(int primary) {
    using namespace errortext::sqlite;
    // Expects a primary code, since an extended one would match no case here; explainSqliteError
    // cuts it down first.
    switch (primary) {
        // All three are about locks held by someone else, so the same advice to wait and retry
        // fits them.
        case Busy:
        case Locked:
        case Protocol:
            return "Baza je zaklenjena, ker jo pravkar spreminja drug program ali druga delovna postaja. Počakajte trenutek in "
                   "poskusite znova.";
        // The replaced-file variant of this code does not come here from explainSqliteError, which
        // answers it before looking up the primary code.
        case ReadOnly:
            return "V bazo ni mogoče pisati, ker je datoteka ali njena mapa samo za branje. Preverite, ali imate v mapi baze "
                   "(tudi na omrežnem disku) pravico pisanja.";
        case Perm:
            return "Dostop do datoteke baze ni dovoljen. Preverite dovoljenja mape baze.";
        case CantOpen:
            return "Datoteke baze ni mogoče odpreti. Preverite, ali mapa baze obstaja, ali je omrežni disk priključen in ali imate "
                   "v mapi pravico branja in pisanja.";
        case IoErr:
            return "Pri branju ali pisanju datoteke baze je prišlo do napake diska ali omrežja. Preverite, ali je disk oziroma "
                   "omrežna mapa dosegljiva in ima dovolj prostora, nato poskusite znova.";
        case Full:
            return "Na disku z bazo ni več prostora. Sprostite prostor in poskusite znova.";
        case NoMem:
            return "Računalniku je zmanjkalo pomnilnika. Zaprite druge programe in poskusite znova.";
        case Corrupt:
            return "Datoteka tabele je poškodovana. Zaprite program na vseh delovnih postajah in ga znova zaženite, da tabelo "
                   "popravi, ali podatke obnovite iz varnostne kopije.";
        // SQLite reports this when the file does not look like a database at all, so the sentence
        // allows for a wrong file as well as a damaged one.
        case NotADb:
            return "Datoteka ni tabela baze tega programa ali pa je poškodovana. Zaprite program na vseh delovnih postajah in ga "
                   "znova zaženite, da tabelo popravi, ali podatke obnovite iz varnostne kopije.";
        // Not a failure: nullptr tells explained() to show SQLite's own text unchanged, as for
        // code 1.
        default:
            return nullptr;
    }
}

const char* curlSentence(int code) {
    using namespace errortext::curl;
    // The code is compared whole, because libcurl results have no extended form to strip.
    switch (code) {
        case UnsupportedProtocol:
            return "Naslov strežnika ne uporablja varne povezave HTTPS. Popravite naslov (DownloadBaseUrl v obresti.ini), da se "
                   "začne z https://.";
        case UrlMalformat:
            return "Naslov strežnika ni pravilen. Popravite DownloadBaseUrl v obresti.ini.";
        case CouldntResolveProxy:
            return "Imena strežnika proxy ni mogoče najti. Preverite ime v nastavitvah za samodejno posodabljanje (Proxy strežnik) "
                   "in povezavo z omrežjem.";
        case CouldntResolveHost:
            return "Imena strežnika ni mogoče najti. Preverite povezavo z internetom in naslov strežnika (DownloadBaseUrl v "
                   "obresti.ini).";
        case CouldntConnect:
            return "Povezava s strežnikom ni uspela: strežnik (ali proxy strežnik) ne sprejema povezav ali jih zavrača požarni zid. "
                   "Preverite naslov strežnika in nastavitve proxy strežnika ter poskusite znova pozneje.";
        case OperationTimedOut:
            return "Strežnik se ni odzval v predvidenem času. Preverite povezavo z internetom in nastavitve proxy strežnika ter "
                   "poskusite znova pozneje.";
        case WeirdServerReply:
        case GotNothing:
            return "Strežnik je odgovoril nepravilno ali pa sploh ni odgovoril. Preverite naslov strežnika in poskusite znova "
                   "pozneje.";
        case SendError:
        case RecvError:
            return "Povezava s strežnikom se je med prenosom prekinila. Preverite povezavo z internetom in poskusite znova.";
        // The transfer worked but the received data could not be stored, so the advice is about
        // the local disk and folder and not about the connection.
        case WriteError:
            return "Prenesene datoteke ni mogoče zapisati na disk. Preverite prostor na disku in pravico pisanja v skupno mapo.";
        case SslConnectError:
            return "Varne povezave (TLS) s strežnikom ni bilo mogoče vzpostaviti. Preverite naslov strežnika in nastavitve proxy "
                   "strežnika; če se napaka ponavlja, obvestite skrbnika strežnika.";
        // These four mean that the server's certificate was not accepted. SslConnectError stays
        // apart because there the TLS handshake itself failed, and a different certificate
        // authority need not help.
        case PeerFailedVerification:
        case SslIssuerError:
        case SslPinnedPubKeyNotMatch:
        case SslInvalidCertStatus:
            return "Strežnikovemu potrdilu (certifikatu) ni mogoče zaupati, zato prenos ni bil izveden. Preverite datum in uro "
                   "računalnika; če pisarna uporablja lasten strežnik, nastavite njegovega overitelja (CaFile v obresti.ini), sicer "
                   "obvestite skrbnika.";
        // The local file of authorities could not be loaded, so nothing is said here about the
        // server's certificate.
        case SslCacertBadFile:
            return "Datoteke z overitelji (CaFile v obresti.ini) ni mogoče prebrati. Preverite pot do datoteke in da je v obliki "
                   "PEM.";
        case FileSizeExceeded:
            return "Datoteka na strežniku je prevelika, zato prenos ni bil izveden. Preverite naslov strežnika (DownloadBaseUrl v "
                   "obresti.ini).";
        case Proxy:
            return "Proxy strežnik ni vzpostavil povezave. Preverite nastavitve proxy strežnika (strežnik, vrata, uporabniško ime "
                   "in geslo).";
        default:
            return nullptr;
    }
}

// Single statuses are tested before the ranges that contain them. 404 gets the missing-file
// sentence only because it is caught before the 400 to 499 test, while 418 falls through to that
// general one.
const char* httpSentence(int status) {
    if (status == 404 || status == 410)
        return "Datoteke na strežniku ni. Preverite naslov strežnika (DownloadBaseUrl v obresti.ini) ali poskusite znova pozneje.";
    if (status == 401 || status == 403)
        return "Strežnik ne dovoli prenosa datoteke. Preverite naslov strežnika (DownloadBaseUrl v obresti.ini) ali obvestite "
               "skrbnika strežnika.";
    if (status == 407)
        return "Proxy strežnik zahteva prijavo. Vnesite uporabniško ime in geslo v nastavitvah za samodejno posodabljanje.";
    if (status >= 500 && status <= 599)
        return "Strežnik ima težave in datoteke trenutno ne more poslati. Poskusite znova pozneje.";
    if (status >= 300 && status <= 399)
        return "Strežnik je zahtevo preusmeril drugam. Nastavite DownloadBaseUrl v obresti.ini na končni naslov.";
    if (status >= 400 && status <= 499)
        return "Strežnik je zahtevo zavrnil. Preverite naslov strežnika (DownloadBaseUrl v obresti.ini).";
    // Reached by a status below 300 or above 599, which then shows only the original text.
    return nullptr;
}

// Has its own sentences because the same status means something else when a proxy answers CONNECT:
// 502 from the server is the server's trouble, but from the proxy it means the server could not be
// reached through it.
const char* proxySentence(int status) {
    if (status == 407)
        return "Proxy strežnik ni sprejel prijave. Preverite uporabniško ime, geslo in izbiro BasicAuthentication v nastavitvah "
               "za samodejno posodabljanje.";
    if (status == 401 || status == 403)
        return "Proxy strežnik ne dovoli povezave s strežnikom obrestnih mer. Obvestite skrbnika omrežja.";
    if (status >= 500 && status <= 599)
        return "Proxy strežnik ne more vzpostaviti povezave s strežnikom obrestnih mer. Preverite naslov strežnika in poskusite "
               "znova pozneje.";
    // Open-ended and therefore last: it takes the rest, such as 302, 404 or 600, and placed higher
    // it would swallow 407, 403 and 502 as well.
    if (status >= 300)
        return "Proxy strežnik je zavrnil povezavo s strežnikom obrestnih mer. Preverite nastavitve proxy strežnika.";
    return nullptr;
}

// The one place where a missing sentence is handled, so sentence may be nullptr. An unknown code
// with an empty original gives an empty string.
std::string explained(const char* sentence, const std::string& original) {
    return sentence ? withOriginal(sentence, original) : original;
}

// These texts begin in lower case and have no full stop, unlike the full sentences of the other
// lookups; a new one should keep to that form.
const char* systemSentence(int err) {
    switch (err) {
        // A full disk and a used-up quota both stop the write until space is freed, so they share
        // a text.
        case ENOSPC:
        case EDQUOT: return "na disku ni več prostora (ali je porabljena kvota); sprostite prostor in poskusite znova";
        case EACCES:
        case EPERM: return "ni dovoljenja; preverite dovoljenja datoteke in mape";
        case EROFS: return "disk je samo za branje";
        case ENOENT: return "datoteka ali mapa ne obstaja";
        case ENOTDIR: return "del poti ni mapa";
        case EISDIR: return "na tem mestu je mapa";
        case EEXIST: return "datoteka že obstaja";
        case EBUSY:
        case ETXTBSY: return "datoteko pravkar uporablja drug program";
        case EIO: return "napaka pri branju ali pisanju diska ali omrežja";
        case EMFILE:
        case ENFILE: return "odprtih je preveč datotek";
        default: return nullptr;
    }
}

}  // namespace

// ENOENT gives "datoteka ali mapa ne obstaja" followed by strerror's words in parentheses; an
// errno without a case gives strerror's words alone.
std::string explainSystemError(int err) {
    const char* sentence = systemSentence(err);
    // Copied at once, because strerror may return a buffer that a later call overwrites.
    const std::string original = std::strerror(err);
    return sentence ? std::string(sentence) + " (" + original + ")" : original;
}

// The test for ReadOnlyDbMoved has to come before the mask: its value is 8 | (4 << 8) = 1032, and
// 1032 & 0xff = 8 would tell the user to check write permissions that are in order.
std::string explainSqliteError(int primaryCode, const std::string& original) {
    // The file was replaced under an open connection (a restore or a rate refresh on another
    // workstation): nothing is read-only, the table is simply no longer the one opened.
    if (primaryCode == errortext::sqlite::ReadOnlyDbMoved)
        return withOriginal("Datoteko tabele je medtem zamenjala druga delovna postaja ali drug program (na primer obnova iz "
                            "varnostne kopije ali osvežitev obrestnih mer), zato sprememba ni zapisana. Zaprite program in ga "
                            "znova zaženite, nato poskusite znova.",
                            original);
    // The low byte of an extended code is its primary code: 266 & 0xff = 10, so a failed read gets
    // the IoErr sentence. A primary code passes through unchanged.
    return explained(sqliteSentence(primaryCode & 0xff), original);
}

std::string explainCurlError(int curlCode, const std::string& original) { return explained(curlSentence(curlCode), original); }

std::string explainHttpStatus(int status, const std::string& original) { return explained(httpSentence(status), original); }

// The caller must know who answered and choose between this and explainHttpStatus, as the number
// alone does not tell: 407 reads here as a rejected login, there as a login still to be entered.
std::string explainProxyStatus(int status, const std::string& original) { return explained(proxySentence(status), original); }

}  // namespace orv
