#include <cstdio>

int main(int argc, char** argv) {
  std::fprintf(stderr, "usage: brawl [sim ...]\n");
  return 2;
}
