#include "cli/Help.h"

namespace orv::cli {

const std::vector<CommandHelp>& commandHelp() {
    static const std::vector<CommandHelp> table{
        {"init", "init [--work DIR] [--shared DIR] [--data DIR]", "pripravi namestitev (baze, obrestne mere, dopise)",
         "  --work DIR     delovna baza (privzeto delovna baza programa, glej obresti-cli --help)\n"
         "  --shared DIR   skupna baza (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "  --data DIR     namestitveni podatki (obrestne mere, pripisi, dopisi)\n"
         "Ustvari manjkajoče tabele in indekse ter jih napolni; prekinjeno namestitev dokonča.\n"
         "Primer:\n"
         "  obresti-cli init --work Database/Delovna --shared /srv/obresti/Skupna --data data\n"},
        {"info", "info [--work DIR] [--shared DIR]", "pokaže mapi, tabele in obdobja obrestnih mer",
         "  --work DIR     delovna baza (privzeto delovna baza programa, glej obresti-cli --help)\n"
         "  --shared DIR   skupna baza (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "Za TOM, ROBREST in ZOBREST izpiše pokrita obdobja (zaporedne vrstice brez vrzeli) in vrzeli med njimi.\n"
         "Primer:\n"
         "  obresti-cli info --shared /srv/obresti/Skupna\n"},
        {"export-rates", "export-rates --out DIR [--shared DIR|postgresql://… | --rates CSVDIR]", "zapiše datoteke tabel obrestnih mer za strežnik",
         "  --out DIR      mapa, v katero se zapišejo Robrest.dat, TOM.dat, Zobrest.dat (in novice, verzija)\n"
         "  --shared DIR   tabele iz skupne baze v mapi ali na strežniku postgresql://uporabnik@strežnik/baza\n"
         "                 (privzeto skupna baza programa, glej obresti-cli --help); novice in verzijo ima le mapa\n"
         "  --rates DIR    tabele iz datotek ZOBREST.csv, TOM.csv, ROBREST.csv\n"
         "Primer:\n"
         "  obresti-cli export-rates --out /var/www/Downloads/UpdateObresti/Data --shared /srv/obresti/Skupna\n"},
        {"refresh-rates", "refresh-rates [--shared DIR|postgresql://…] [--work DIR] [--source server|ecb|surs|bsi] [--accept]",
         "osveži obrestne mere s strežnika pisarne ali doda manjkajoče iz podatkov ECB, SURS ali Banke Slovenije",
         "  --shared DIR   skupna baza, katere tabele se osvežijo (privzeto skupna baza programa, glej obresti-cli --help);\n"
         "                 ali postgresql://uporabnik@strežnik/baza: prenos v lastni začasni mapi, zaklep namestitve na\n"
         "                 strežniku, tri tabele zamenjane v eni transakciji\n"
         "  --work DIR     delovna baza z nastavitvami proxyja in časom zadnje osvežitve (če obstaja;\n"
         "                 privzeto delovna baza programa, glej obresti-cli --help)\n"
         "  --source server  (privzeto) prenese tabele z DownloadBaseUrl, jih preveri in zamenja naenkrat\n"
         "  --source ecb     prebere obrestno mero ECB za glavne operacije refinanciranja (EcbUrl) in izpelje\n"
         "                 manjkajoča polletja ZOM (mera zadnje operacije pred prvim dnem polletja + 8 o.t.)\n"
         "  --source surs    prebere mesečno TOM iz SiStat (razdelek [SURS] v obresti.ini) in ponudi mesece,\n"
         "                 ki jih tabela TOM nima; letna TOM po pravilu SURS, preverjena z objavljeno\n"
         "  --source bsi     prebere arhiv Banke Slovenije do 2006 (razdelek [BSI]): TOM, R in ZOM; ZOM,\n"
         "                 ki je arhiv ne objavlja, izpelje po takrat veljavnem zakonu in jo označi\n"
         "  --accept       nove vrstice zapiše brez vprašanja (za časovno razporejena opravila);\n"
         "                 brez nje jih program pokaže in na terminalu vpraša, sicer jih ne zapiše\n"
         "Izpiše, kaj se je spremenilo. Status: 0 tabele so osvežene, 1 nič novega (ali izpeljane vrstice\n"
         "niso potrjene), 2 zavrnjeno (sporočilo na standardnem izhodu za napake, tabele nespremenjene).\n"
         "Primer:\n"
         "  obresti-cli refresh-rates --shared /srv/obresti/Skupna --source ecb --accept\n"
         "  obresti-cli refresh-rates --shared /srv/obresti/Skupna --source surs\n"
         "  obresti-cli refresh-rates --shared postgresql://ana@strežnik/obresti --accept\n"},
        {"plan",
         "plan --amount N --rate R --months M --period 12|4|2|1 --kind annuity|equal-principal --start DATUM [--format table|csv|json]\n"
         "       [--pdf DATOTEKA.pdf [--work DIR]]\n"
         "     plan --loan N [--shared DIR] [--format table|csv|json] [--pdf DATOTEKA.pdf [--work DIR]]",
         "amortizacijski načrt posojila",
         "  --amount N     znesek posojila\n"
         "  --rate R       letna obrestna mera v %\n"
         "  --months M     doba v mesecih\n"
         "  --period P     obrokov na leto: 12, 4, 2 ali 1\n"
         "  --kind K       annuity (enaki obroki) ali equal-principal (enaki deli glavnice)\n"
         "  --start DATUM  začetek posojila, od katerega se štejejo obroki (dd.mm.llll ali LLLL-MM-DD)\n"
         "  --format F     table (privzeto), csv ali json\n"
         "  --pdf DATOTEKA zapiše tudi natisnjeni amortizacijski načrt, kot ga natisne okno\n"
         "  --work DIR     delovna baza s podatki o podjetju za glavo načrta\n"
         "  --loan N       posojilo številka N iz skupne baze, s partnerjem kot naslovnikom\n"
         "  --shared DIR   skupna baza s posojili (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "Primer:\n"
         "  obresti-cli plan --loan 3 --shared /srv/obresti/Skupna --pdf nacrt.pdf --work Database/Delovna\n"
         "  obresti-cli plan --amount 10.000 --rate 5 --months 24 --period 12 --kind annuity --start 1.1.2026\n"},
        {"calc",
         "calc --kind default|default-revalued|contractual|contractual-revalued --from DATUM --to DATUM --amount N\n"
         "       [--currency EUR] [--method conformal|linear] [--rate R] [--days-in-year 0|360|365|366]\n"
         "       [--reval-kind 0|1|2] [--share N] [--stop-rule] [--zom-tom] [--full-zom-from-2003]\n"
         "       [--debt-changes DATOTEKA.csv] [--shared DIR | --rates DIR] [--work DIR] [--format table|csv|json]\n"
         "       [--pdf DATOTEKA.pdf] [--rtf DATOTEKA.rtf] [--xlsx DATOTEKA.xlsx] [--html DATOTEKA.html]\n"
         "       [--letter DOPIS.pdf|DOPIS.rtf]",
         "izračun obresti brez okna",
         "  --kind K          default (zamudne), default-revalued (zamudne z revalorizacijo), contractual\n"
         "                    (pogodbene), contractual-revalued (pogodbene z revalorizacijo)\n"
         "  --from DATUM      začetek obdobja izračuna (dd.mm.llll ali LLLL-MM-DD)\n"
         "  --to DATUM        konec obdobja izračuna\n"
         "  --amount N        glavnica v slovenski obliki (1.000,50)\n"
         "  --currency C      valuta (privzeto EUR; SIT do 31.12.2006; pogodbene tudi druge)\n"
         "  --method M        conformal (konformno) ali linear (linearno); privzeto zamudne linear, pogodbene conformal\n"
         "  --rate R          pogodbena letna obrestna mera v %\n"
         "  --days-in-year D  0 dejansko (privzeto), 360, 365 ali 366 (pogodbene obresti)\n"
         "  --reval-kind K    0 R prejšnjega meseca, 1 R tekočega meseca, 2 R do 4.8.1995, nato TOM (privzeto)\n"
         "  --share N         delež R/TOM v % (privzeto 100)\n"
         "  --stop-rule       obresti ne tečejo več, ko dosežejo glavnico (1.1.2002 – 22.5.2007)\n"
         "  --zom-tom         ZOM, zmanjšana za TOM od 1.1.2002 (le z revalorizacijo)\n"
         "  --full-zom-from-2003  ZOM-TOM le do 27.6.2003\n"
         "  --debt-changes F  spremembe dolga iz datoteke z glavo Datum;Znesek;Dolg;Valuta;Opomba\n"
         "  --shared DIR      obrestne mere iz skupne baze (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "  --rates DIR       obrestne mere iz datotek CSV; potrebne so le tabele, ki jih vrsta izračuna bere\n"
         "  --work DIR        delovna baza, ki hrani čas zadnje osvežitve obrestnih mer (le za izpis), ter\n"
         "                    besedila za specifikacijo (podjetje, naslovnik, opombi)\n"
         "  --format F        table (privzeto), csv ali json\n"
         "  --pdf DATOTEKA    zapiše tudi specifikacijo obračuna obresti, kot jo natisne okno (brez --work\n"
         "                    brez podjetja in naslovnika)\n"
         "  --rtf DATOTEKA    ista specifikacija v obliki RTF (za urejevalnik besedil)\n"
         "  --xlsx DATOTEKA   zapiše tudi preglednico izračuna, kot jo izvozi okno: naslov, obdobje, glavnica\n"
         "                    in način nad tabelo, vrstice po valutah z vsotami, opomba in oznaka sprememb\n"
         "  --html DATOTEKA   zapiše isto kot stran HTML\n"
         "  --letter DATOTEKA zapiše tudi dopis izračuna (PDF, ali RTF za ime na .rtf): dopis delovne baze\n"
         "                    z --work, sicer dopis, ki ga prinaša program\n"
         "Pogodbene obresti brez revalorizacije tabel obrestnih mer ne potrebujejo. Izpis v tabeli se začne z\n"
         "zahtevkom in konča z opozorili o obdobjih, ki jih tabele ne pokrivajo (ta so tudi na izhodu za napake).\n"
         "Status: 0 izračunano, 2 zavrnjen vnos ali izračun ni mogoč, 1 druga napaka.\n"
         "Primer:\n"
         "  obresti-cli calc --kind default --from 1.1.2024 --to 31.12.2025 --amount 1.000,00\n"},
        {"batch", "batch DATOTEKA.csv [--format csv|json] [--shared DIR | --rates DIR]", "izračun mnogih zahtevkov iz ene datoteke",
         "  DATOTEKA.csv   glava id;kind;from;to;amount;currency;method;rate;days-in-year;share;reval-kind;stop-rule;debt-changes,\n"
         "                 nato en zahtevek v vrstici; vrednosti kot pri calc, prazno polje vzame privzeto vrednost\n"
         "                 calc, stop-rule 1 ali 0, debt-changes ime datoteke sprememb dolga glede na mapo datoteke\n"
         "  --format F     json (privzeto; seznam z id, summary, owed, warnings in pri zavrnjenem message) ali\n"
         "                 csv (ena vrstica na zahtevek)\n"
         "  --shared DIR   obrestne mere iz skupne baze (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "  --rates DIR    obrestne mere iz datotek CSV\n"
         "Zavrnjen zahtevek ne ustavi drugih. Status: 0 datoteka je obdelana (zavrnjeni zahtevki imajo sporočilo),\n"
         "2 datoteke ni mogoče brati.\n"
         "Primer:\n"
         "  obresti-cli batch terjatve.csv --format csv --rates data/rates > rezultati.csv\n"},
        {"verify", "verify [--work DIR] [--shared DIR]", "preveri vse tabele obeh baz",
         "  --work DIR     delovna baza (privzeto delovna baza programa, glej obresti-cli --help)\n"
         "  --shared DIR   skupna baza (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "Status: 0 vse v redu, 3 najdena poškodba, 2 datoteke tabele ni mogoče odpreti ali prebrati (nič ni preverjeno).\n"
         "Primer:\n"
         "  obresti-cli verify --shared /srv/obresti/Skupna\n"},
        {"repair", "repair [--work DIR] [--shared DIR]", "popravi poškodovane tabele, ki jih nihče drug nima odprtih",
         "  --work DIR     delovna baza (privzeto delovna baza programa, glej obresti-cli --help)\n"
         "  --shared DIR   skupna baza (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "Status: 0 vse v redu, 3 poškodba ostaja, 2 datoteke tabele ni mogoče odpreti ali prebrati (nič ni spremenjeno).\n"
         "Primer:\n"
         "  obresti-cli repair --shared /srv/obresti/Skupna\n"},
        {"partners", "partners export|import DATOTEKA [--shared DIR] [--allow-empty]", "partnerji v datoteko CSV ali iz nje",
         "  export DATOTEKA  zapiše partnerje v datoteko CSV (kodna stran 1250)\n"
         "  import DATOTEKA  nadomesti partnerje s tistimi iz datoteke CSV\n"
         "  --shared DIR     skupna baza (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "  --allow-empty    uvoz datoteke brez partnerjev sme izprazniti register\n"
         "Status: 0 narejeno, 2 datoteka z napako, datoteka brez partnerjev ali register odprt drugje.\n"
         "Primer:\n"
         "  obresti-cli partners export partnerji.csv --shared /srv/obresti/Skupna\n"},
        {"backup", "backup [--work DIR] [--shared DIR] --out DIR", "varnostni kopiji delovne in skupne baze",
         "  --work DIR     delovna baza (privzeto delovna baza programa, glej obresti-cli --help)\n"
         "  --shared DIR   skupna baza (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "  --out DIR      mapa za kopiji (ustvari se, če je ni)\n"
         "Zapiše \"VKopijaDelovna <datum> ob <čas>.bkp\" in \"VKopijaSkupna <datum> ob <čas>.bkp\" (arhiva zip z vsemi\n"
         "tabelami baze in opisom manifest.txt); tabele se preberejo v enem trenutku, tudi ko druge postaje pišejo.\n"
         "Status: 0 narejeno, 2 zavrnjeno (sporočilo \"Podatki niso uspešno shranjeni\" in razlog).\n"
         "Primer:\n"
         "  obresti-cli backup --out /media/kopije\n"},
        {"restore", "restore DATOTEKA [--work DIR | --shared DIR]", "obnovi bazo iz varnostne kopije",
         "  DATOTEKA       kopija; ime pove bazo (VKopijaDelovna ali VKopijaSkupna)\n"
         "  --work DIR     delovna baza (privzeto delovna baza programa, glej obresti-cli --help)\n"
         "  --shared DIR   skupna baza (privzeto skupna baza programa, glej obresti-cli --help)\n"
         "Vrsto kopije pove ime datoteke, ne mapa; opis v kopiji se mora z njim ujemati. Kopija se razpakira in\n"
         "preveri ob bazi, šele nato zamenja tabele; skupne baze ne obnovi, dokler jo ima odprto druga postaja.\n"
         "Obstoječa baza se prej shrani v \"Varnostne Kopije\" ob mapi baze (\"VKopija… pred obnovo … .bkp\").\n"
         "Status: 0 obnovljeno, 2 zavrnjeno (baza ostane nespremenjena).\n"
         "Primer:\n"
         "  obresti-cli restore \"/media/kopije/VKopijaSkupna 5.3.2026 ob 14-05-33.bkp\"\n"},
        {"migrate-shared", "migrate-shared --from DIR|postgresql://… --to postgresql://…|DIR",
         "prenese skupno bazo iz mape na strežnik PostgreSQL ali s strežnika v mapo",
         "  --from VIR     mapa skupne baze ali naslov strežnika (postgresql://uporabnik@strežnik/baza)\n"
         "  --to CILJ      naslov strežnika ali mapa (ustvari se, če je ni); cilj mora biti prazen\n"
         "Vse tabele skupne baze se prepišejo v eni transakciji, s številkami vrstic in števci; pred potrditvijo se\n"
         "število vrstic in ključi primerjajo z izvorom. Izvor se le bere in ostane nespremenjen; med prenosom ga\n"
         "nobena postaja ne sme imeti odprtega. Geslo v naslov ne sodi: libpq ga prebere iz ~/.pgpass ali PGPASSWORD.\n"
         "Status: 0 preneseno, 2 zavrnjeno (izvora ni ali ni cel, cilj ni prazen, baza odprta drugje), 1 druga napaka.\n"
         "Primer:\n"
         "  obresti-cli migrate-shared --from /srv/obresti/Skupna --to postgresql://obresti@strežnik/pisarna\n"},
    };
    return table;
}

std::optional<CommandHelp> findCommandHelp(std::string_view name) {
    for (const auto& h : commandHelp())
        if (name == h.name) return h;
    return std::nullopt;
}

std::string programHelp() {
    std::string text =
        "Uporaba: obresti-cli UKAZ [možnosti]\n"
        "         obresti-cli UKAZ --help   pomoč za ukaz (vse možnosti in primer)\n"
        "Izračuni obresti, amortizacijski načrti in upravljanje baz brez okna.\n\n"
        "Ukazi:\n";
    for (const auto& h : commandHelp()) {
        std::string name = h.name;
        name.resize(15, ' ');
        text += "  " + name + h.summary + "\n";
    }
    return text +
           "\nStatus: 0 narejeno, 2 zavrnjen vnos (sporočilo na standardnem izhodu za napake), 1 druga napaka.\n"
           "Bazi brez --work in --shared: Database/Delovna v trenutni mapi; skupna baza je strežnik, ki ga navaja\n"
           "nastavitev Skupna v razdelku [Baza] datoteke obresti.ini namestitve (kot da bi bil podan z --shared),\n"
           "brez te nastavitve pa Database/Skupna v mapi programa. Nameščen program (paket) ima obe mapi v\n"
           "$XDG_DATA_HOME/orvena-rudivud/Database (~/.local/share/...).\n"
           "Skupna baza na strežniku PostgreSQL: init, info, verify, calc, batch, partners, plan --loan, backup,\n"
           "restore, refresh-rates in export-rates sprejmejo tudi --shared postgresql://uporabnik@strežnik/baza.\n"
           "Geslo ne sodi v naslov ne v obresti.ini: libpq ga prebere iz ~/.pgpass ali PGPASSWORD. repair za\n"
           "strežnik ne velja. Iz mape na strežnik in nazaj: migrate-shared.\n"
           "Primer:\n"
           "  obresti-cli calc --help\n";
}

std::string commandHelpText(const CommandHelp& h) {
    return std::string("Uporaba: obresti-cli ") + h.usage + "\n" + h.summary + ".\n\nMožnosti:\n" + h.details;
}

bool asksForHelp(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

}  // namespace orv::cli
