// Placeholder entry point until the terminal session lands.
int main() {
  return 0;
}
