# Entry points: make run | make test | make bench | make install AURVANE_HOME=DIR | make package
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
PACKAGE_DIR ?= build-package
AURVANE_HOME ?= $(HOME)/Aurvane
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DAURVANE_WERROR=ON
endif
# Rebuilds of the same sources (another work tree, a clean clone) come from the compiler cache when
# there is one.
ifneq ($(shell command -v ccache 2>/dev/null),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
endif
JOBS ?= $(shell nproc)

.PHONY: all deps build test run install bench package clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	mkdir -p /tmp/aurvane-test-runtime && chmod 700 /tmp/aurvane-test-runtime
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD_DIR) --prefix "$(AURVANE_HOME)"

run: install
	"$(AURVANE_HOME)/aurvane"

bench:
	@bash scripts/install-deps.sh bench
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DAURVANE_TESTS=OFF -DAURVANE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bash scripts/run-bench.sh $(BENCH_DIR) $(BUILD_DIR)/bench-results.tsv

# A Release build with the browser, packed by CPack into $(PACKAGE_DIR)/aurvane_<version>_<arch>.deb.
package:
	@bash scripts/install-deps.sh package
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DAURVANE_WEBENGINE=ON -DAURVANE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(PACKAGE_DIR)
