#!/usr/bin/env bash
# Builds the SOAP run time's and the service units' tests with clang, AddressSanitizer, UBSan and
# leak detection, and runs them (the module-load test needs the module's own build and is left to
# scripts/leak-check).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build-soap-asan
mkdir -p "$out/generated"
[ -x build/tools/wsdl2unit/wsdl2unit ] || cmake --build build --target wsdl2unit >/dev/null
build/tools/wsdl2unit/wsdl2unit tests/services/wsdl/ApisulLog.wsdl "$out/generated" --unit ApisulLog \
  --namespace ApisulLogGenerated --guid "ISMP={5B2B023F-CFF0-626F-907F-6461A5C8AB92}"
build/tools/wsdl2unit/wsdl2unit tests/services/wsdl/WS_CEP.wsdl "$out/generated" --unit WS_CEP \
  --namespace WS_CEPGenerated --guid "ISDMCep={FBC15975-7967-BAC4-3087-4AD43087F34B}"
for unit in Clientes Veiculos Nomes Protocolos; do
  build/tools/wsdl2unit/wsdl2unit tests/services/wsdl/contracts/$unit.wsdl "$out/generated" \
    --unit $unit --namespace ${unit}Generated
done
clang++ -std=c++20 -O1 -g -fPIC -fsanitize=address,undefined -fno-sanitize-recover=undefined \
  -I. -I"$out/generated" $(pkg-config --cflags Qt6Widgets gtest) \
  platform/soap/*.cpp services/*.cpp tools/wsdl2unit/Wsdl2Unit.cpp tools/wsdl2unit/XmlTree.cpp \
  host/ModuleLoader.cpp tests/support/test_main.cpp tests/soap/RemotableTest.cpp \
  tests/services/ServiceRegistrationsTest.cpp tests/services/EnvelopeTest.cpp \
  tests/services/HostileEnvelopeTest.cpp \
  tests/services/GeneratorTest.cpp "$out"/generated/*.cpp \
  -DMODULE_PATH=\"unused\" -DWSDL_DIR=\"$PWD/tests/services/wsdl\" $(pkg-config --libs Qt6Widgets gtest) -ldl -o "$out/soap_asan_tests"
ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen "$out/soap_asan_tests" \
  --gtest_filter=-*HundredLoadsOfTheModule*
