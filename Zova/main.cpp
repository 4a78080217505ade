#include <iostream>

int main() {
    std::cout << "Zova\n";
    return 0;
}
