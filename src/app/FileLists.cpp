#include "app/FileLists.h"

namespace orv::app {

std::vector<std::string> RateFiles() { return {"Robrest.dat", "TOM.dat", "Zobrest.dat", "OrvenaNovice.txt", "Verzija.txt"}; }

std::vector<std::string> SharedTableFiles() { return {"Amnac.dat", "Izracuni.dat", "Krediti.dat", "Partnerji.dat", "Placila.dat"}; }

}  // namespace orv::app
