# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup build build-asan build-fuzz fuzz run test test-main test-asan bench \
        screenshots clean format package

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Second build folder: logic and engine tests under AddressSanitizer and UBSan, no widgets.
$(ASAN_BUILD)/build.ninja: | setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUAVIX_SANITIZE=ON \
	    -DQUAVIX_GUI=OFF -DQUAVIX_BENCH=OFF $(CMAKE_FLAGS)

build-asan: setup $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Third build folder: the parsers under libFuzzer with clang (ASan and UBSan); `make fuzz`
# runs every fuzz target FUZZ_SECONDS long, one after another (see scripts/fuzz).
$(FUZZ_BUILD)/build.ninja: | setup
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
	    -DQUAVIX_SANITIZE=ON -DQUAVIX_LIBFUZZER=ON -DQUAVIX_GUI=OFF -DQUAVIX_BENCH=OFF $(CMAKE_FLAGS)

build-fuzz: setup $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target quavix_fuzz_targets

fuzz: build-fuzz
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz

run: build
	$(BUILD)/bin/quavix

test-asan: build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitizer run goes first so the last summary line is the full suite's.
test: test-asan test-main

# The Debian package quavix_<version>_<arch>.deb in the build folder (CPack).
package: build
	cmake --build $(BUILD) --target package

bench: build
	scripts/bench

screenshots: build
	BUILD=$(BUILD) scripts/screenshots

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
