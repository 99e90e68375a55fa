# System libraries, all from Debian 12 packages (the ./play and ./test scripts install them).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)

if(SR_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SR_BENCH)
  find_package(benchmark REQUIRED)
endif()
