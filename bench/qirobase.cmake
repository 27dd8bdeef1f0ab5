xtorv_bench(qirobase_hashmap_bench SOURCES qirobase_hashmap_bench.cpp LINKS xtorv::qirobase)
